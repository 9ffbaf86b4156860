/*
 * Launch tests built on LaunchFixture. Each test queues faults on a backend's status endpoint or
 * takes the faked network offline, then launches and runs until the launch settles. It then checks
 * the screen or popup shown, each backend's count of status requests, the global
 * useSecondaryBaseURL and appStatus. The behaviour pinned down: one status request to the primary,
 * one silent retry on the secondary after a failure, and a popup once both fail or the network is
 * gone. Try Again and closing the mail composer start over from the primary. Pushed faults are
 * expected to be used one per request, in order; setAlways applies to every request.
 */
#include "tests/app/LaunchFixture.h"

#include "backend/NetworkUtil.h"
#include "data/StatusBase.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Settings.h"
#include "platform/services/MFMailComposeViewController.h"
#include "platform/ui/UIAlertController.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIWindow.h"
#include "tests/support/RecordingMailProgram.h"
#include "tests/support/SettledWait.h"

using namespace platform;
using devbackend::Endpoint;
using devbackend::Fault;

namespace {

using Launch = LaunchFixture;

// Takes what follows the first blank line ("\r\n\r\n", the header separator) and undoes
// quoted-printable encoding. A soft line break "=\r\n" is dropped, and "=XX" becomes the byte with
// hex value XX; for example "=41" becomes 'A'.
std::string decodedMailBody(const std::string& message)
{
    std::string body = message.substr(message.find("\r\n\r\n") + 4);
    std::string out;
    for (std::size_t i = 0; i < body.size(); ++i) {
        if (body[i] != '=') {
            out += body[i];
        } else if (body.compare(i + 1, 2, "\r\n") == 0) {
            // Together with the loop's ++i this skips the "=" and both line-break characters.
            i += 2;
        } else {
            // The two characters after "=" are read as a base-16 number.
            out += static_cast<char>(std::stoi(body.substr(i + 1, 2), nullptr, 16));
            i += 2;
        }
    }
    return out;
}

// A clean launch sends exactly one status request, to the primary only, and ends in full mode.
TEST_F(Launch, answer200OpensTheTabFrameOnThePrimary)
{
    launch();
    ASSERT_TRUE(runUntilLaunchSettles());
    EXPECT_TRUE(showsTabFrame());
    EXPECT_FALSE(launchPopup());
    EXPECT_EQ(statusRequests(env.primary), 1u);
    EXPECT_EQ(statusRequests(env.secondary), 0u);
    EXPECT_FALSE(useSecondaryBaseURL);
    EXPECT_TRUE(appStatus.isFullMode());
    // The first status request carries the time stamp "0".
    EXPECT_NE(env.primary.requests(Endpoint::status).front().rawQuery.find("tstmp=0"), std::string::npos);
}

TEST_F(Launch, failureThen200OpensTheTabFrameSilentlyAndStaysOnTheSecondary)
{
    // Only the first status request on the primary fails, with 500.
    env.primary.faults().push(Endpoint::status, Fault::status(500));
    launch();
    ASSERT_TRUE(runUntilLaunchSettles());
    EXPECT_TRUE(showsTabFrame());
    EXPECT_FALSE(launchPopup());
    EXPECT_EQ(statusRequests(env.primary), 1u);
    EXPECT_EQ(statusRequests(env.secondary), 1u);
    // The flag stays set after launch, so later requests also go to the secondary, as the home
    // request below shows.
    EXPECT_TRUE(useSecondaryBaseURL);

    bool answered = false;
    // The answer's content is ignored; only the fact that an answer came back matters.
    NetworkUtil::requestHomeResponse("alice", [&](std::optional<HomeInputBase>) { answered = true; });
    ASSERT_TRUE(env.loop.runUntil([&] { return answered; }));
    ASSERT_TRUE(waitUntilSettled(env));
    EXPECT_EQ(env.secondary.requests(Endpoint::home).size(), 1u);
    EXPECT_EQ(env.primary.requests(Endpoint::home).size(), 0u);
}

TEST_F(Launch, statusAnswerCutAfterItsHeadersIsRetriedOnTheSecondary)
{
    // The answer is cut off partway through its body; the launch treats it like any other failed
    // request.
    env.primary.faults().push(Endpoint::status, Fault::dropMidBody(2));
    launch();
    ASSERT_TRUE(runUntilLaunchSettles());
    EXPECT_TRUE(showsTabFrame());
    EXPECT_FALSE(launchPopup());
    EXPECT_EQ(statusRequests(env.secondary), 1u) << "a cut answer is no answer: the silent retry follows";
    EXPECT_TRUE(useSecondaryBaseURL);
}

TEST_F(Launch, twoFailuresShowTheServerPopupAndSendNoMoreRequests)
{
    env.primary.faults().push(Endpoint::status, Fault::status(500));
    env.secondary.faults().push(Endpoint::status, Fault::status(503));
    launch();
    ASSERT_TRUE(runUntilLaunchSettles());
    auto popup = launchPopup();
    ASSERT_TRUE(popup);
    EXPECT_EQ(popup->lblTitle.lock()->text(), "Server Error");
    EXPECT_EQ(popup->lblDescription.lock()->text(), "The server cannot be reached.");
    EXPECT_EQ(buttonTitles(*popup), (std::vector<std::string> { "Try Again", "Send Mail" }));
    // Both failures together send no more than one request to each backend.
    EXPECT_EQ(statusRequests(env.primary), 1u);
    EXPECT_EQ(statusRequests(env.secondary), 1u);

    // "Try Again" starts over from the primary, which answers now.
    tapPopupButton("Try Again");
    EXPECT_FALSE(launchPopup());
    ASSERT_TRUE(runUntilLaunchSettles());
    EXPECT_TRUE(showsTabFrame());
    // Two requests: the failed first one plus the retry that Try Again started.
    EXPECT_EQ(statusRequests(env.primary), 2u);
    EXPECT_FALSE(useSecondaryBaseURL);
}

TEST_F(Launch, sendMailComposesTheLaunchFeedbackAndItsCloseRestartsFromThePrimary)
{
    RecordingMailProgram program;
    env.primary.faults().push(Endpoint::status, Fault::status(500));
    env.secondary.faults().push(Endpoint::status, Fault::status(503));
    launch();
    ASSERT_TRUE(runUntilLaunchSettles());
    tapPopupButton("Send Mail");
    // The composer is presented over the launch screen, not over the tab frame.
    auto composer = std::dynamic_pointer_cast<MFMailComposeViewController>(splash()->presentedViewController());
    ASSERT_TRUE(composer);
    EXPECT_EQ(composer->subject(), "Launch Feedback - Quorvi+");
    EXPECT_EQ(composer->toRecipients(), (std::vector<std::string> { Settings::shared().string("supportEmail") }));
    EXPECT_TRUE(composer->isBodyHTML());
    // The body ends with the last failure's code, 503 from the secondary, not the primary's 500.
    const std::string ending = "<br/>Input Value: StatusCode: 503</p>";
    const auto& body = composer->messageBody();
    ASSERT_GE(body.size(), ending.size());
    EXPECT_EQ(body.substr(body.size() - ending.size()), ending);
    // The popup is gone while the composer is shown.
    EXPECT_FALSE(launchPopup());

    UIDriver driver(window());
    // Fake time passes first so the composer's presentation can finish before Send is tapped.
    env.loop.advance(0.3);
    ASSERT_TRUE(driver.tapButton("Send")) << driver.lastError();
    ASSERT_TRUE(runUntilLaunchSettles());
    EXPECT_TRUE(showsTabFrame());
    // The recorded message is quoted-printable, so it is decoded before searching.
    EXPECT_NE(decodedMailBody(program.message()).find("StatusCode: 503"), std::string::npos);
    EXPECT_EQ(statusRequests(env.primary), 2u);
    EXPECT_FALSE(useSecondaryBaseURL);
}

TEST_F(Launch, cancellingTheComposerAlsoRestartsFromThePrimary)
{
    RecordingMailProgram program;
    env.primary.faults().push(Endpoint::status, Fault::status(500));
    env.primary.faults().push(Endpoint::status, Fault::status(502));
    // setAlways makes the secondary fail in both rounds, while the primary's two pushed faults are
    // used one per round.
    env.secondary.faults().setAlways(Endpoint::status, Fault::status(503));
    launch();
    ASSERT_TRUE(runUntilLaunchSettles());
    tapPopupButton("Send Mail");
    env.loop.advance(0.3);
    UIDriver driver(window());
    ASSERT_TRUE(driver.tapButton("Cancel")) << driver.lastError();
    // The composer goes, then the check runs again: primary (502), secondary (503), server popup.
    ASSERT_TRUE(runUntilLaunchSettles());
    EXPECT_FALSE(splash()->presentedViewController());
    // Cancelling sends nothing to the mail program.
    EXPECT_FALSE(program.received());
    EXPECT_EQ(statusRequests(env.primary), 2u);
    EXPECT_EQ(statusRequests(env.secondary), 2u);
    ASSERT_TRUE(launchPopup());
    EXPECT_EQ(launchPopup()->lblTitle.lock()->text(), "Server Error");
}

TEST_F(Launch, sendMailWithoutTheComposerKeepsTheServerPopupSoTheUserCanRetry)
{
    env.primary.faults().push(Endpoint::status, Fault::status(500));
    env.secondary.faults().push(Endpoint::status, Fault::status(503));
    // Only one mail scheme can be opened and no composer exists, so Send Mail goes out through the
    // URL opener instead.
    opener.setOpenableSchemes({ "googlegmail" });
    launch();
    ASSERT_TRUE(runUntilLaunchSettles());
    tapPopupButton("Send Mail");
    ASSERT_TRUE(env.loop.runUntil([&] { return !opener.opened().empty(); }));
    // rfind with position 0 is a starts-with check on the first opened URL.
    EXPECT_EQ(opener.opened().front().rfind("googlegmail:///co?to=", 0), 0u);
    env.loop.advance(0.2);
    auto popup = launchPopup();
    ASSERT_TRUE(popup);
    EXPECT_EQ(popup->lblTitle.lock()->text(), "Server Error");

    // With several mail apps the chooser is presented over the screen; the popup waits below it.
    opener.setOpenableSchemes({ "ymail", "readdle-spark" });
    tapPopupButton("Send Mail");
    env.loop.advance(0.3);
    UIDriver driver(window());
    ASSERT_TRUE(driver.alert());
    // Cancelling the chooser leaves the server popup in place underneath.
    ASSERT_TRUE(driver.tapAlertAction("Cancel")) << driver.lastError();
    env.loop.advance(0.3);
    ASSERT_TRUE(launchPopup());
    tapPopupButton("Try Again");
    ASSERT_TRUE(runUntilLaunchSettles());
    EXPECT_TRUE(showsTabFrame());
}

TEST_F(Launch, offlineShowsTheLaunchConnectionPopupUntilTryAgainFindsANetwork)
{
    // With no network, the launch shows its popup before any status request is sent.
    network.setOffline();
    launch();
    ASSERT_TRUE(runUntilLaunchSettles());
    auto popup = launchPopup();
    ASSERT_TRUE(popup);
    EXPECT_EQ(popup->lblTitle.lock()->text(), "Connection Error");
    EXPECT_EQ(popup->lblDescription.lock()->text(), "Please check your internet connection");
    EXPECT_EQ(buttonTitles(*popup), (std::vector<std::string> { "Try Again" }));
    EXPECT_EQ(statusRequests(env.primary), 0u);

    // Retrying while still offline shows the popup again and still sends nothing.
    tapPopupButton("Try Again");
    ASSERT_TRUE(runUntilLaunchSettles());
    ASSERT_TRUE(launchPopup());
    EXPECT_EQ(statusRequests(env.primary), 0u);

    network.setOnline();
    tapPopupButton("Try Again");
    ASSERT_TRUE(runUntilLaunchSettles());
    EXPECT_TRUE(showsTabFrame());
    EXPECT_EQ(statusRequests(env.primary), 1u);
}

TEST_F(Launch, connectionLostBeforeTheRetryAndTryAgainGoesBackToThePrimary)
{
    // The primary fails, but the network is gone before the secondary retry.
    env.primary.faults().push(Endpoint::status, Fault::status(500));
    launch();
    // The first check passed; the network goes while the first request is on its way.
    network.setOffline();
    ASSERT_TRUE(runUntilLaunchSettles());
    ASSERT_TRUE(launchPopup());
    EXPECT_EQ(launchPopup()->lblTitle.lock()->text(), "Connection Error");
    // The switch to the secondary already happened, although no request reached it.
    EXPECT_TRUE(useSecondaryBaseURL);
    EXPECT_EQ(statusRequests(env.secondary), 0u);

    network.setOnline();
    // Try Again starts over from the primary and clears the flag; the secondary is never asked.
    tapPopupButton("Try Again");
    ASSERT_TRUE(runUntilLaunchSettles());
    EXPECT_TRUE(showsTabFrame());
    EXPECT_EQ(statusRequests(env.primary), 2u);
    EXPECT_EQ(statusRequests(env.secondary), 0u);
    EXPECT_FALSE(useSecondaryBaseURL);
}

TEST_F(Launch, answer201ReplacesTheStatusRecordButCountsAsAFailure)
{
    // A 201 with a readable body replaces appStatus but still counts as a failure, so the
    // secondary is tried.
    env.primary.faults().push(Endpoint::status, Fault::status(201, R"({"isR": false, "lastVersion": "9.9.9"})"));
    env.secondary.faults().push(Endpoint::status, Fault::status(503));
    launch();
    ASSERT_TRUE(runUntilLaunchSettles());
    EXPECT_FALSE(showsTabFrame());
    EXPECT_EQ(statusRequests(env.secondary), 1u);
    ASSERT_TRUE(launchPopup());
    EXPECT_EQ(launchPopup()->lblTitle.lock()->text(), "Server Error");
    // The unreadable 503 answer left the record of the 201 in place.
    EXPECT_EQ(appStatus.lastVersion, "9.9.9");
}

TEST_F(Launch, answer200WithAnUnreadableBodyOpensTheTabFrameInBookmarkOnlyMode)
{
    // A 200 whose body is a web page is accepted without a retry; isR stays empty, so the app is
    // not in full mode.
    env.primary.faults().push(Endpoint::status, Fault::htmlPage());
    launch();
    ASSERT_TRUE(runUntilLaunchSettles());
    EXPECT_TRUE(showsTabFrame());
    EXPECT_EQ(statusRequests(env.secondary), 0u);
    EXPECT_FALSE(appStatus.isR.has_value());
    EXPECT_FALSE(appStatus.isFullMode());
}

TEST_F(Launch, becomingActivePostsBecomeAppActive)
{
    int posts = 0;
    auto& center = NotificationCenter::defaultCenter();
    // Each post is counted and must carry no object and no userInfo.
    center.addObserver(this, "BecomeAppActive", [&](const Notification& n) {
        EXPECT_FALSE(n.object);
        EXPECT_TRUE(n.userInfo.empty());
        ++posts;
    });
    launch();
    env.loop.runUntilIdle();
    EXPECT_EQ(posts, 1);
    UIApplication::shared().resignActive();
    // No loop run is needed here: the second post arrives during becomeActive itself.
    UIApplication::shared().becomeActive();
    EXPECT_EQ(posts, 2);
    // The observer is keyed by this fixture, so it is removed before the fixture goes away.
    center.removeObserver(this);
}

} // namespace
