/*
 * Drives the find screen through FindFixture and checks its title, field styling, Paste and Clear
 * buttons, history button, keyword promotion popups and support mail. Each test sets the fixture's
 * status record (appStatus), the pasteboard and the stored user history before open(), because the
 * screen reads them when it appears or when the "BecomeAppActive" notification arrives. Buttons
 * combines the visibility of Paste and Clear with the width of the right view into one value that
 * can be compared. becomeActive posts the notification and settles the driver, so the pasteboard
 * check has finished before anything is asserted.
 */
#include "platform/foundation/NotificationCenter.h"
#include "platform/services/MFMailComposeViewController.h"
#include "platform/ui/UINavigationController.h"
#include "screens/histories/UserHistoryVC.h"
#include "tests/find/FindFixture.h"
#include "tests/support/RecordingMailProgram.h"
#include "tests/support/SettledWait.h"
#include "uikit/AppVersion.h"
#include "uikit/FeedbackMail.h"

using namespace platform;

namespace {
// A whole post link. The pasteboard cases expect it to bring up Paste, where a plain word does
// not.
const std::string postLink = "https://www.tiktok.com/@alice/video/7300000000000000001";

// The description is always "Try it", so a popup reads "title / Try it [ Download Cancel ]". A
// nullopt keyword or bundle stays absent, which oddPromotions relies on.
AppPromote promotion(std::optional<std::string> keyword, std::string title, std::optional<std::string> bundle = {})
{
    AppPromote p;
    p.keyword = std::move(keyword);
    p.title = std::move(title);
    p.description = "Try it";
    p.appBundle = std::move(bundle);
    return p;
}

class FindScreen : public FindFixture {
public:
    // What the pasteboard check left: Paste shown, Clear shown, and the room kept free at the field's right.
    struct Buttons {
        bool paste;
        bool clear;
        // Width of the field's right view, or -1 when there is none, so a missing view never
        // equals an expected inset.
        double inset;
        bool operator==(const Buttons&) const = default;
    };

protected:
    // Also asserts that the right view mode is always, so every Buttons comparison checks that as
    // well.
    Buttons buttons() const
    {
        auto right = field()->rightView();
        EXPECT_EQ(field()->rightViewMode(), UITextFieldViewMode::always);
        return { !screen()->btnPaste.lock()->isHidden(), !screen()->btnClear.lock()->isHidden(),
            right ? right->frame().width() : -1 };
    }
    // Settling after the post lets the screen's handler finish before the caller reads the
    // buttons.
    void becomeActive()
    {
        NotificationCenter::defaultCenter().post("BecomeAppActive");
        driver->settle();
    }
};

// Lets gtest print a Buttons value in EXPECT_EQ failure messages.
std::ostream& operator<<(std::ostream& out, const FindScreen::Buttons& b)
{
    return out << "paste " << b.paste << " clear " << b.clear << " inset " << b.inset;
}

TEST_F(FindScreen, titlesFollowTheModeAtEachAppearance)
{
    setFullMode(false);
    open();
    EXPECT_EQ(screen()->lblTitle.lock()->text(), "Please insert TikTok Video Link");
    EXPECT_EQ(screen()->btnFind.lock()->title(UIControlState::normal), "Find");
    EXPECT_EQ(screen()->btnPaste.lock()->title(UIControlState::normal), "Paste");

    // Read at the moment of use: the next appearance shows the mode of the status record then.
    setFullMode(true);
    // Leaving for tab 1 and coming back to tab 0 makes the screen appear again, and that is when
    // it reads the mode.
    ASSERT_TRUE(driver->selectTab(frame, 1)) << driver->lastError();
    ASSERT_TRUE(driver->selectTab(frame, 0)) << driver->lastError();
    driver->advance(0.3);
    EXPECT_EQ(screen()->lblTitle.lock()->text(), "Please insert TikTok Video Link or username");

    // An absent isR must give the same title as bookmark-only mode.
    appStatus.isR.reset();
    ASSERT_TRUE(driver->selectTab(frame, 1));
    ASSERT_TRUE(driver->selectTab(frame, 0));
    EXPECT_EQ(screen()->lblTitle.lock()->text(), "Please insert TikTok Video Link") << "absent counts as true";
}

TEST_F(FindScreen, styleOfTheField)
{
    open();
    auto left = field()->leftView();
    ASSERT_TRUE(left);
    EXPECT_EQ(left->frame().width(), 44);
    EXPECT_EQ(left->frame().height(), field()->frame().height());
    EXPECT_EQ(field()->leftViewMode(), UITextFieldViewMode::always);
    EXPECT_EQ(field()->layer()->shadowOpacity(), 0.14f);
    EXPECT_EQ(field()->layer()->shadowRadius(), 4);
    EXPECT_EQ(field()->layer()->shadowOffset(), (CGSize { 0, 0 }));
    EXPECT_FALSE(field()->layer()->masksToBounds());
    auto placeholder = field()->attributedPlaceholder();
    ASSERT_TRUE(placeholder);
    EXPECT_TRUE(placeholder->string.ends_with("\xE2\x80\xA6"));
    // The colour is given as 0–255 channels scaled to the unit range.
    EXPECT_EQ(placeholder->attributes.foregroundColor, UIColor::rgb(130 / 255.0, 129 / 255.0, 136 / 255.0));
    EXPECT_EQ(field()->returnKeyType(), UIReturnKeyType::go);
}

TEST_F(FindScreen, pasteboardDecidesPasteClearAndTheRightInset)
{
    struct Case {
        const char* name;
        std::optional<std::string> pasteboard;
        std::string typed;
        Buttons expected;
    };
    // A link shows Paste with inset 76 whatever was typed. No link and an empty field hide both
    // buttons and leave 12. A plain word with text in the field shows Clear and 58.
    const Case cases[] = {
        { "a link, the field empty", postLink, "", { true, false, 76 } },
        { "a link, other text in the field", postLink, "bob", { true, false, 76 } },
        { "no text, the field empty", std::nullopt, "", { false, false, 12 } },
        { "a word, the field empty", "hello", "", { false, false, 12 } },
        { "a word, text in the field", "hello", "bob", { false, true, 58 } },
    };
    open();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        setPasteboard(c.pasteboard);
        // clear may report failure when the field is already empty, so either outcome is accepted
        // before the case types its text.
        ASSERT_TRUE(driver->clear(field()) || field()->text().empty());
        if (!c.typed.empty())
            typeIntoField(c.typed);
        // The check runs on activation, so each case's pasteboard only takes effect once this has
        // been posted.
        becomeActive();
        EXPECT_EQ(buttons(), c.expected);
    }

    // Paste fills the field with the link: Clear takes the place of Paste; Clear empties it again.
    setPasteboard(postLink);
    becomeActive();
    tapOutlet(screen()->btnPaste);
    EXPECT_EQ(field()->text(), postLink);
    EXPECT_EQ(buttons(), (Buttons { false, true, 58 }));
    tapOutlet(screen()->btnClear);
    EXPECT_EQ(field()->text(), "");
    // The pasteboard still holds the link, so after Clear, Paste comes back with 76.
    EXPECT_EQ(buttons(), (Buttons { true, false, 76 }));
}

TEST_F(FindScreen, typingRunsThePasteboardCheck)
{
    setPasteboard("hello");
    open();
    // "hello" with an empty field brings up neither button (12). Typing one character reruns the
    // check, which gives Clear and 58.
    EXPECT_EQ(buttons(), (Buttons { false, false, 12 }));
    typeIntoField("b");
    EXPECT_EQ(buttons(), (Buttons { false, true, 58 }));
}

TEST_F(FindScreen, reactivationIsHeardOnlyWhileTheScreenIsOnShow)
{
    setFullMode(true);
    saveUserHistory({ UserHistoryModel { "bob", "Bob", "" } });
    open();
    // One observer while the screen is on show, none once the history screen covers it.
    EXPECT_EQ(NotificationCenter::defaultCenter().observerCount("BecomeAppActive"), 1u);
    tapOutlet(screen()->btnHistory);
    driver->advance(0.5);
    ASSERT_TRUE(std::dynamic_pointer_cast<UserHistoryVC>(navigation()->topViewController()));
    EXPECT_EQ(NotificationCenter::defaultCenter().observerCount("BecomeAppActive"), 0u);
    setPasteboard(postLink);
    becomeActive();
    EXPECT_TRUE(screen()->btnPaste.lock()->isHidden()) << "the hidden screen did not look at the pasteboard";

    ASSERT_TRUE(driver->swipeBack(navigation())) << driver->lastError();
    driver->advance(0.5);
    EXPECT_EQ(NotificationCenter::defaultCenter().observerCount("BecomeAppActive"), 1u);
    // Posting "hello" and then the link checks that the re-registered observer reacts to each
    // activation in turn.
    setPasteboard("hello");
    becomeActive();
    setPasteboard(postLink);
    becomeActive();
    EXPECT_FALSE(screen()->btnPaste.lock()->isHidden());
}

TEST_F(FindScreen, historyButtonOnlyInFullModeWithStoredUsers)
{
    struct Case {
        const char* name;
        std::optional<bool> isR;
        bool storedUser;
        bool shown;
    };
    // isR false means full mode. The button shows only with full mode and at least one stored
    // user, and an absent isR hides it just as true does.
    const Case cases[] = {
        { "full mode, one user", false, true, true },
        { "full mode, none", false, false, false },
        { "bookmark-only, one user", true, true, false },
        { "mode unknown, one user", std::nullopt, true, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        appStatus.isR = c.isR;
        saveUserHistory(
            c.storedUser ? std::vector { UserHistoryModel { "bob", "Bob", "" } } : std::vector<UserHistoryModel> {});
        open();
        EXPECT_EQ(!screen()->btnHistory.lock()->isHidden(), c.shown);
    }
}

TEST_F(FindScreen, keywordPromotionsLastMatchWinsAndThePasteboardOffersOnce)
{
    setFullMode(true);
    // The pasteboard "lumen edit" contains the keywords of both First and Second. Only Second pops
    // up because the last match wins, and Third matches nothing.
    appStatus.appPromote = std::vector {
        promotion("lumen", "First"),
        promotion("edit", "Second", "https://apps.example.com/second"),
        promotion("nomatch", "Third"),
    };
    setPasteboard("lumen edit");
    open();
    EXPECT_EQ(popups(), std::vector<std::string> { "Second / Try it [ Download Cancel ]" });
    tapPopupButton("Download");
    EXPECT_EQ(opener.opened(), std::vector<std::string> { "https://apps.example.com/second" });
    EXPECT_TRUE(popups().empty());
    EXPECT_TRUE(screen()->showedAppPromote);

    // The pasteboard offers nothing more for the life of the screen; Find offers it every time.
    setPasteboard("just lumen");
    becomeActive();
    EXPECT_TRUE(popups().empty());
    typeIntoField("lumen");
    tapFind();
    EXPECT_EQ(popups(), std::vector<std::string> { "First / Try it [ Download Cancel ]" });
    tapPopupButton("Cancel");
    tapFind();
    EXPECT_EQ(popups(), std::vector<std::string> { "First / Try it [ Download Cancel ]" });
    tapPopupButton("Cancel");
    // Waits for everything to settle before counting requests, so a request sent late would still
    // be counted.
    ASSERT_TRUE(waitUntilSettled(env));
    EXPECT_EQ(env.primary.requests(devbackend::Endpoint::home).size(), 0u) << "a promotion sends no request";
}

TEST_F(FindScreen, oddPromotions)
{
    struct Case {
        const char* name;
        AppPromote element;
        std::string pasteboard;
        std::vector<std::string> shown;
        std::vector<std::string> opened;
    };
    // bare has every field absent, so its popup has an empty title and description and Download
    // opens nothing.
    AppPromote bare;
    const Case cases[] = {
        { "no keyword matches the word text", promotion(std::nullopt, "Any", "https://apps.example.com/any"),
            "some text here", { "Any / Try it [ Download Cancel ]" }, { "https://apps.example.com/any" } },
        { "no keyword, no word text", promotion(std::nullopt, "Any"), "something else", {}, {} },
        { "absent fields", bare, "context", { " /  [ Download Cancel ]" }, {} },
        { "an empty keyword matches nothing", promotion("", "Empty", "https://apps.example.com/e"), "anything", {},
            {} },
        { "an app link that forms no URL", promotion("go", "Broken", "not a link"), "go",
            { "Broken / Try it "
              "[ Download Cancel ]" },
            {} },
        { "an empty app link", promotion("go", "Empty link", ""), "go", { "Empty link / Try it [ Download Cancel ]" },
            {} },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case compares only the list of its own recorder, so URLs opened in earlier cases
        // cannot mix in.
        RecordingURLOpener caseOpener { { "https" } };
        appStatus.appPromote = std::vector { c.element };
        setPasteboard(c.pasteboard);
        open();
        EXPECT_EQ(popups(), c.shown);
        if (!c.shown.empty())
            tapPopupButton("Download");
        EXPECT_EQ(caseOpener.opened(), c.opened);
        // Lets the dismissed popup go away before the next case reopens the screen.
        driver->advance(1);
    }
}

TEST_F(FindScreen, supportMailIsOfKindThreeWithTheFieldText)
{
    RecordingMailProgram mail;
    open();
    typeIntoField(postLink);
    tapOutlet(screen()->btnMail);
    driver->advance(0.6);
    auto composer = std::dynamic_pointer_cast<MFMailComposeViewController>(screen()->presentedViewController());
    ASSERT_TRUE(composer);
    // Kind three of the feedback subject, and a body that carries the field's text after "Input
    // Value: ".
    EXPECT_EQ(composer->subject(), feedbackSubject(3));
    EXPECT_NE(composer->messageBody().find("Input Value: " + postLink), std::string::npos);
}
} // namespace
