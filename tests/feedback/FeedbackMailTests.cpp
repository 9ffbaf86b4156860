/*
 * Checks how a feedback mail is built and sent: the subject picked from the feedback kind and the
 * global `appStatus.isR`, the HTML and plain bodies with device diagnostics and an optional input
 * line, and the route `sendFeedback` takes. Tests that construct a `RecordingMailProgram` get the
 * composer; the others fall through to a single mail app, a chooser sheet of several, or a bare
 * mailto address, decided by the schemes `RecordingURLOpener` reports as openable. Each test
 * starts from fresh settings, pasteboard and status, shows its screen in a key window through
 * `UIDriver`, and advances the `TestLoop` so presentations finish before they are inspected.
 */
#include "uikit/FeedbackMail.h"

#include "app/BaseVC.h"
#include "data/StatusBase.h"
#include "platform/services/MFMailComposeViewController.h"
#include "platform/services/UIPasteboard.h"
#include "platform/ui/UIAlertController.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIDriver.h"
#include "tests/support/ConsoleCapture.h"
#include "tests/support/RecordingMailProgram.h"
#include "tests/support/RecordingURLOpener.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/TestLoop.h"
#include "uikit/AppVersion.h"
#include "uikit/DeviceId.h"

#include "platform/foundation/Settings.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

const std::string postLink = "https://www.tiktok.com/@someone/video/7212345678901234567";

// `rfind` from position 0 can only match at the start, so this tests the prefix without scanning
// the whole text.
bool startsWith(const std::string& text, const std::string& prefix) { return text.rfind(prefix, 0) == 0; }
bool endsWith(const std::string& text, const std::string& suffix)
{
    // The size check comes first so `text.size() - suffix.size()` cannot wrap around for a short
    // text.
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

class FeedbackMail : public testing::Test {
protected:
    // The scratch member is built before this body runs, so its path exists; the data directory
    // and an in-memory pasteboard keep what the code under test writes out of shared places.
    FeedbackMail()
    {
        Settings::shared().set("dataDirectory", (scratch / "data").string());
        UIPasteboard::generalPasteboard().setStore(std::make_shared<MemoryPasteboardStore>());
        appStatus = StatusBase {};
    }
    ~FeedbackMail() override
    {
        // Clears the global status and the shared application so no presented screen or `isR`
        // value leaks into the next test.
        appStatus = StatusBase {};
        UIApplication::shared().reset();
    }

    // The screen a feedback mail is sent from, shown in a key window.
    template <class Screen = BaseVC> std::shared_ptr<Screen> showScreen()
    {
        auto screen = std::make_shared<Screen>();
        // The driver is kept as a member so the window showing the screen outlives this call.
        driver = std::make_unique<UIDriver>(UIDriver::showing(screen));
        return screen;
    }
    std::shared_ptr<UIAlertController> presentedSheet(UIViewController& screen)
    {
        // The 0.3 s advance lets the presentation finish; the cast gives null when what is
        // presented is no alert.
        loop.advance(0.3);
        return std::dynamic_pointer_cast<UIAlertController>(screen.presentedViewController());
    }
    static std::vector<std::string> actionTitles(const UIAlertController& sheet)
    {
        std::vector<std::string> titles;
        for (auto& action : sheet.actions())
            titles.push_back(action->title().value_or(""));
        return titles;
    }

    TestLoop loop;
    ScratchFolder scratch;
    RecordingURLOpener opener;
    std::unique_ptr<UIDriver> driver;
};

TEST_F(FeedbackMail, subjectSaysWhereTheMailComesFrom)
{
    struct Case {
        FeedbackKind kind;
        std::optional<bool> isR;
        std::string subject;
    };
    // Only kind 3 looks at `isR`: true or an undecoded answer gives Support, false gives Feedback.
    // Kind 2 ignores it, and an unknown kind such as 200 gets the plain Feedback subject.
    const Case cases[] = {
        { 0, false, "Download Feedback - Quorvi+" },
        { 1, true, "Post Feedback - Quorvi+" },
        { 2, std::nullopt, "Launch Feedback - Quorvi+" },
        { 3, false, "Feedback - Quorvi+" },
        { 3, true, "Support - Quorvi+" },
        { 3, std::nullopt, "Support - Quorvi+" }, // a status answer that did not decode
        { 200, false, "Feedback - Quorvi+" },
    };
    for (auto& c : cases) {
        // The subject reads the global status, so it has to be set before each call.
        appStatus.isR = c.isR;
        EXPECT_EQ(feedbackSubject(c.kind), c.subject) << "kind " << int(c.kind);
    }
}

TEST_F(FeedbackMail, htmlBodyCarriesTheDiagnosticsAndEndsWithTheInputLine)
{
    ConsoleCapture console;
    auto body = feedbackHtmlBody("StatusCode: 503");
    EXPECT_TRUE(startsWith(body,
        "<br/><br/><br/><br/><br/><br/><br/><br/><br/><p style=\"color:gray;font-size:12px;\"></br>App Version: "
            + appVersion() + "</br>iOS Version: "))
        << body;
    EXPECT_NE(body.find("</br>Device Model: " + deviceModelIdentifier() + "</br>Language: "), std::string::npos);
    EXPECT_NE(body.find("</br>UUID: " + deviceId()), std::string::npos);
    // The input line comes last, right after the UUID, inside the gray paragraph.
    EXPECT_TRUE(endsWith(body, "</br>UUID: " + deviceId() + "<br/>Input Value: StatusCode: 503</p>")) << body;
    EXPECT_FALSE(deviceModelIdentifier().empty());
}

TEST_F(FeedbackMail, inputLineOnlyForTextThatLooksRelevant)
{
    struct Case {
        std::string text;
        std::optional<std::string> pasteboard;
        std::string line; // empty: no line
    };
    // Empty text falls back to the pasteboard only when it holds a TikTok link. Text that contains
    // the lowercase host is used as it stands and the pasteboard is ignored.
    const Case cases[] = {
        { "", postLink, "<br/>Clipboard Link: " + postLink }, { "", std::string("shopping list"), "" },
        { "", std::nullopt, "" },
        { "vm.tiktok.com/ZMabc", std::string("ignored"), "<br/>Input Value: vm.tiktok.com/ZMabc" },
        { "I love TikTok", std::nullopt, "" }, // the test is case-sensitive
    };
    for (auto& c : cases) {
        UIPasteboard::generalPasteboard().setString(c.pasteboard);
        auto body = feedbackHtmlBody(c.text);
        // 11 is the length of "</br>UUID: ", so the tail starts just after the device id.
        auto tail = body.substr(body.find("</br>UUID: " + deviceId()) + 11 + deviceId().size());
        EXPECT_EQ(tail, c.line + "</p>") << "text \"" << c.text << "\"";
    }
}

TEST_F(FeedbackMail, plainBodyIsEncodedForAQueryValue)
{
    auto body = feedbackPlainBody(postLink + "?is_from_webapp=1&sender=pc+web");
    // Newlines become %0A and spaces %20 in the plain body.
    EXPECT_TRUE(startsWith(body, "%0A%0A%0A%0A%0A---%0AApp%20Version:%20" + appVersion() + "%0AiOS%20Version:%20"))
        << body;
    // A link's own query must not end the body's value: "&", "=" and "+" are encoded too.
    EXPECT_TRUE(endsWith(body,
        "%0AInput%20Value:%20https://www.tiktok.com/@someone/video/"
        "7212345678901234567?is_from_webapp%3D1%26sender%3Dpc%2Bweb"))
        << body;
    // Each UTF-8 byte of "ä" and "é" is encoded on its own, and "#" and "%" are escaped as well.
    EXPECT_EQ(percentEncodeQueryValue("ä é\n#%"), "%C3%A4%20%C3%A9%0A%23%25");
}

TEST_F(FeedbackMail, composerWhenTheDeviceCanSendMailAndTheScreenDismissesIt)
{
    RecordingMailProgram program;
    auto screen = showScreen();
    // Kind 0 gives the Download subject. A `BaseVC` screen becomes the composer's delegate, and
    // the body is the HTML one.
    EXPECT_EQ(sendFeedback(*screen, 0, postLink), FeedbackRoute::composer);
    loop.advance(0.3);
    auto composer = std::dynamic_pointer_cast<MFMailComposeViewController>(screen->presentedViewController());
    ASSERT_TRUE(composer);
    EXPECT_EQ(composer->mailComposeDelegate(), std::dynamic_pointer_cast<MFMailComposeViewControllerDelegate>(screen));
    EXPECT_EQ(composer->toRecipients(), (std::vector<std::string> { supportEmailAddress() }));
    EXPECT_EQ(composer->subject(), "Download Feedback - Quorvi+");
    EXPECT_EQ(composer->messageBody(), feedbackHtmlBody(postLink));
    EXPECT_TRUE(composer->isBodyHTML());
    ASSERT_TRUE(driver->tapButton("Send")) << driver->lastError();
    // Send dismisses the composer through the delegate; `runUntil` waits for that instead of a
    // fixed time.
    ASSERT_TRUE(loop.runUntil([&] { return !screen->presentedViewController(); }));
    EXPECT_TRUE(program.received());
    EXPECT_TRUE(opener.opened().empty());
}

TEST_F(FeedbackMail, aScreenThatIsNoComposerDelegateStillLosesTheComposerWhenItFinishes)
{
    RecordingMailProgram program;
    // A plain `UIViewController` is no composer delegate, yet Cancel still removes the composer.
    auto screen = showScreen<UIViewController>();
    EXPECT_EQ(sendFeedback(*screen, 3, ""), FeedbackRoute::composer);
    loop.advance(0.3);
    ASSERT_TRUE(driver->tapButton("Cancel")) << driver->lastError();
    loop.advance(0.3);
    EXPECT_FALSE(screen->presentedViewController());
}

TEST_F(FeedbackMail, oneMailAppOpensDirectlyWithThePlainBody)
{
    // With exactly one openable app, it opens directly with the plain body and its own `to=`
    // parameter.
    opener.setOpenableSchemes({ "ms-outlook" });
    auto screen = showScreen();
    ConsoleCapture console;
    EXPECT_EQ(sendFeedback(*screen, 1, postLink), FeedbackRoute::mailApp);
    loop.runUntilIdle();
    auto lines = console.lines();
    EXPECT_FALSE(screen->presentedViewController());
    ASSERT_EQ(opener.opened().size(), 1u);
    EXPECT_EQ(opener.opened().front(),
        "ms-outlook://compose?to=" + supportEmailAddress()
            + "&subject=Post%20Feedback%20-%20Quorvi%2B&body=" + feedbackPlainBody(postLink));
    // The candidates are printed, then whether the app took the address.
    ASSERT_GE(lines.size(), 2u);
    // The candidate list is printed in full and begins with Gmail, even though only Outlook can
    // open.
    EXPECT_TRUE(startsWith(lines[lines.size() - 2], "[MailApp(id: \"googlegmail:///co?to="));
    EXPECT_EQ(lines.back(), "true");
}

TEST_F(FeedbackMail, severalMailAppsAreOfferedInTheirFixedOrderWithTheHtmlBodyWhereTheyTakeIt)
{
    // Two openable apps lead to the chooser; the order given here does not change the sheet's
    // order.
    opener.setOpenableSchemes({ "readdle-spark", "ymail" });
    auto screen = showScreen();
    EXPECT_EQ(sendFeedback(*screen, 2, "StatusCode: 0"), FeedbackRoute::chooser);
    auto sheet = presentedSheet(*screen);
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->preferredStyle(), UIAlertController::Style::actionSheet);
    EXPECT_EQ(sheet->alertTitle(), "Select your preferred email app");
    EXPECT_FALSE(sheet->message().has_value());
    EXPECT_EQ(actionTitles(*sheet), (std::vector<std::string> { "Yahoo Mail", "Spark Mail", "Cancel" }));
    EXPECT_EQ(sheet->actions().back()->style(), UIAlertAction::Style::cancel);
    EXPECT_TRUE(opener.opened().empty());

    ASSERT_TRUE(driver->tapAlertAction("Spark Mail")) << driver->lastError();
    ASSERT_TRUE(loop.runUntil([&] { return !opener.opened().empty(); }));
    // Spark takes `recipient=` and gets the HTML body, percent-encoded as a whole.
    EXPECT_EQ(opener.opened().front(),
        "readdle-spark://compose?recipient=" + supportEmailAddress()
            + "&subject=Launch%20Feedback%20-%20Quorvi%2B&body="
            + percentEncodeQueryValue(feedbackHtmlBody("StatusCode: 0")));

    // With all four, the sheet keeps the candidates' order.
    opener.setOpenableSchemes({ "readdle-spark", "ymail", "ms-outlook", "googlegmail" });
    // The same screen can send again once the first sheet is gone; with all four apps the titles
    // follow the candidates' order.
    EXPECT_EQ(sendFeedback(*screen, 2, ""), FeedbackRoute::chooser);
    sheet = presentedSheet(*screen);
    ASSERT_TRUE(sheet);
    EXPECT_EQ(
        actionTitles(*sheet), (std::vector<std::string> { "Gmail", "Outlook", "Yahoo Mail", "Spark Mail", "Cancel" }));
    ASSERT_TRUE(driver->tapAlertAction("Cancel"));
    loop.advance(0.3);
    // Cancel opens nothing, so only Spark's earlier address is recorded.
    EXPECT_EQ(opener.opened().size(), 1u);
}

TEST_F(FeedbackMail, withoutAccountOrMailAppsTheBareMailtoAddressOpens)
{
    auto screen = showScreen();
    // No mail program and no openable app: only the bare mailto address opens, and nothing is
    // presented.
    EXPECT_EQ(sendFeedback(*screen, 3, postLink), FeedbackRoute::mailto);
    EXPECT_EQ(opener.opened(), (std::vector<std::string> { "mailto:" + supportEmailAddress() }));
    EXPECT_FALSE(screen->presentedViewController());
}

} // namespace
