/*
 * Drives the home router end to end against a fake backend. Each test queues an answer or a fault
 * for the home endpoint and calls requestHome on a BaseVC that is the root of a navigation
 * controller. It then waits for the loading overlay to go and reads which screen is on top of the
 * stack and which popup is shown. The fixture builds the storyboard, host, navigation controller
 * and UI driver in that order and releases them in reverse. Table-driven rows cover each kind of
 * answer, and further tests follow the retry, mail and lost-screen paths.
 */
#include "app/AppClasses.h"
#include "app/BaseVC.h"
#include "backend/NetworkUtil.h"
#include "devbackend/DefaultCatalogue.h"
#include "devbackend/Fault.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIDriver.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIStackView.h"
#include "platform/ui/UIStoryboard.h"
#include "platform/ui/UIWindow.h"
#include "screens/carousel/CarouselDetailVC.h"
#include "screens/feeds/ProfileVC.h"
#include "screens/find/HomeRouter.h"
#include "screens/find/PostDetailRoad.h"
#include "screens/post/VideoDetailVC.h"
#include "tests/support/BackendEnvironment.h"
#include "tests/support/ConsoleCapture.h"
#include "tests/support/FakeNetwork.h"
#include "tests/support/RecordingURLOpener.h"
#include "tests/support/SettledWait.h"
#include "tests/support/ShownPopup.h"
#include "uikit/KDPopupView.h"
#include "uikit/LoadingOverlay.h"

#include <gtest/gtest.h>

namespace {
using devbackend::Endpoint;
using devbackend::Fault;
using platform::UIViewController;

using Shown = ShownPopup;

// Where an answer led: the screen now on top of the stack and what it was given, or the popup shown.
struct Outcome {
    std::string screen; // "VideoDetailVC", "CarouselDetailVC", "ProfileVC:profile" ... or "" when nothing was pushed
    std::optional<Shown> popup;
};

class HomeRouterTest : public testing::Test {
protected:
    // gtest's fatal ASSERT macros need a function returning void, so the constructor checks the
    // storyboard with EXPECT_TRUE instead.
    HomeRouterTest()
    {
        linkAppClasses();
        auto storyboard = platform::UIStoryboard::load("Main");
        EXPECT_TRUE(storyboard) << storyboard.error();
        host = std::make_shared<BaseVC>();
        host->setStoryboard(storyboard.value());
        // The host is the navigation root. After popToRootViewController the stack therefore has
        // size 1 and topViewController is the host, which later checks compare against.
        navigation = platform::UINavigationController::withRoot(host);
        driver = std::make_unique<platform::UIDriver>(platform::UIDriver::showing(navigation));
    }

    // Releases the driver first, then the stack and the host, then resets the shared application
    // so no window carries into the next test. The last runUntilIdle drains callbacks still queued
    // on the backend loop before env, a member, is destroyed after this body.
    ~HomeRouterTest() override
    {
        driver.reset();
        navigation.reset();
        host.reset();
        platform::UIApplication::shared().reset();
        env.loop.runUntilIdle();
    }

    // The backend answers the next home request with this body.
    void answerWith(const std::string& json) { env.primary.faults().push(Endpoint::home, Fault::body(json)); }

    // A person's find: the router asks the backend and routes the answer; the test waits until the overlay is
    // gone and every transition has finished.
    void find(const std::string& text)
    {
        // The overlay going away marks that the answer has been routed. This ties the wait to the
        // answer rather than to a fixed delay, and settle then lets push and popup transitions
        // finish before outcome() reads the stack.
        requestHome(*host, text);
        ASSERT_TRUE(driver->runUntil([&] { return !overlayShown(); }, 20)) << "the loading overlay stayed";
        driver->settle();
    }

    // Looks the overlay up by its tag through the driver rather than through a screen. An overlay
    // left on the window after its screen has gone still counts.
    bool overlayShown() const { return driver->viewWithTag(loadingOverlayTag) != nullptr; }

    std::optional<Shown> popup() const { return topPopup(*driver); }

    // Classifies the top view controller by dynamic type, trying VideoDetailVC, then
    // CarouselDetailVC, then ProfileVC. When the host is on top none of them matches, and screen
    // stays "", as the rows write it.
    Outcome outcome() const
    {
        Outcome result;
        auto top = navigation->topViewController();
        if (auto video = std::dynamic_pointer_cast<VideoDetailVC>(top))
            result.screen = "VideoDetailVC";
        else if (auto photo = std::dynamic_pointer_cast<CarouselDetailVC>(top))
            result.screen = "CarouselDetailVC";
        else if (auto feed = std::dynamic_pointer_cast<ProfileVC>(top)) {
            // Indexed by the numeric value of screenType, so the order must follow it: 0 gives
            // "ProfileVC:profile", 1 "ProfileVC:music", 2 "ProfileVC:collection".
            static const char* kinds[] = { "profile", "music", "collection" };
            result.screen = std::string("ProfileVC:") + kinds[static_cast<int>(feed->screenType)];
        }
        result.popup = popup();
        return result;
    }

    // Taps by button title and advances 0.2 s so the popup can close and its action run. settle
    // then finishes any transition that action started.
    void tap(const std::string& title)
    {
        ASSERT_TRUE(driver->tapButton(title)) << driver->lastError();
        driver->advance(0.2);
        driver->settle();
    }

    // Fake backends with their event loop; primary is the server that receives the home requests
    // and records them per endpoint.
    BackendEnvironment env;
    // Switches the reachability the app sees, through setOffline and setOnline.
    FakeNetwork network;
    // Records every URL the app opens; starting with an empty list means no scheme is openable
    // until a test sets one.
    RecordingURLOpener opener { {} };
    std::shared_ptr<BaseVC> host;
    std::shared_ptr<platform::UINavigationController> navigation;
    std::unique_ptr<platform::UIDriver> driver;
};

// The text a person types. Every routing row sends it and expects it echoed after "NewInputText: "
// in the console.
const std::string typed = "https://www.tiktok.com/@maria.photo/video/7300000000000000001";

// Builds a successful answer wrapping a postDetail. Both type and postFields are spliced in before
// a following key, so each must be empty or end with a comma. For example, type
// "\"responseType\":\"photo\"," with empty fields gives
// {"status":1,"responseType":"photo","postResponse":{"status":1,"postDetail":{"id":"7300000000000000001","imgUrl":"/media/cover.jpg"}}}.
std::string postAnswer(const std::string& type, const std::string& postFields)
{
    return R"({"status":1,)" + type + R"("postResponse":{"status":1,"postDetail":{"id":"7300000000000000001",)"
        + postFields + R"("imgUrl":"/media/cover.jpg"}}})";
}

// One row of the routing table. console defaults to null, which means no printed line is checked.
struct RouteCase {
    const char* name;
    std::string answer;
    std::string screen; // expected screen on top; empty: nothing pushed
    std::optional<Shown> popup; // expected popup; absent: none
    const char* console = nullptr; // a line the router must print
};

// The popup the router shows when an answer has no usable record and no errorText of its own; the
// rows with "Gone" and "Private" show the answer's text instead.
const Shown notFound { "No Result", "Not found", { "OK" } };

// The rows fix the routing rules. Only the exact, case-sensitive "single-video" opens
// VideoDetailVC; any other or missing type goes to the photo screen. An empty username or id
// counts as missing, but an absent username on a video does not. A profileResponse outranks
// musicResponse, and without its userInfo it gives "Data not found". Status 0, or no status,
// ignores the sub-answers; its errorText is shown, with Try Again and Send Mail added when
// advancedError is true.
std::vector<RouteCase> routeCases()
{
    const std::string profile = R"("profileResponse":{"status":1,"userInfo":{"username":"maria.photo"}})";
    const std::string sound = R"("musicResponse":{"status":1,"musicInfo":{"id":"6900000000000000001"}})";
    const std::string collection = R"("collectionResponse":{"status":1,"collectionInfo":{"id":"7100000000000000001"}})";
    return {
        { "video with a username", postAnswer(R"("responseType":"single-video",)", R"("username":"maria",)"),
            "VideoDetailVC", std::nullopt },
        { "video without a username is still shown", postAnswer(R"("responseType":"single-video",)", ""),
            "VideoDetailVC", std::nullopt },
        { "video with an empty username", postAnswer(R"("responseType":"single-video",)", R"("username":"",)"), "",
            notFound },
        { "type differing in letter case is a photo post",
            postAnswer(R"("responseType":"Single-Video",)", R"("username":"maria",)"), "CarouselDetailVC",
            std::nullopt },
        { "any other type is a photo post", postAnswer(R"("responseType":"photo",)", R"("username":"maria",)"),
            "CarouselDetailVC", std::nullopt },
        { "no type is a photo post", postAnswer("", R"("username":"maria",)"), "CarouselDetailVC", std::nullopt },
        { "video without a post", R"({"status":1,"responseType":"single-video","errorText":"Gone"})", "",
            Shown { "No Result", "Gone", { "OK" } }, "Single video is nil" },
        { "photo post without a post", R"({"status":1,"responseType":"photo"})", "", notFound, "Post is nil" },
        { "profile", R"({"status":1,"responseType":"profile",)" + profile + "}", "ProfileVC:profile", std::nullopt },
        { "profile without its user",
            R"({"status":1,"responseType":"profile","errorText":"Private","profileResponse":{"status":1}})", "",
            Shown { "No Result", "Private", { "OK" } } },
        { "profile with an empty username",
            R"({"status":1,"responseType":"profile","profileResponse":{"userInfo":{"username":""}}})", "", notFound },
        { "profile answer missing", R"({"status":1,"responseType":"profile"})", "", notFound, "Profile is nil" },
        { "sound", R"({"status":1,"responseType":"music",)" + sound + "}", "ProfileVC:music", std::nullopt },
        { "sound answer missing", R"({"status":1,"responseType":"music"})", "", notFound, "Music is nil" },
        { "collection", R"({"status":1,"responseType":"collection",)" + collection + "}", "ProfileVC:collection",
            std::nullopt },
        { "collection with an empty id",
            R"({"status":1,"responseType":"collection","collectionResponse":{"collectionInfo":{"id":""}}})", "",
            notFound },
        { "collection answer missing", R"({"status":1,"responseType":"collection"})", "", notFound,
            "Collection is nil" },
        { "a sound answer that also names a user shows the user",
            R"({"status":1,"responseType":"music",)" + profile + "," + sound + "}", "ProfileVC:profile", std::nullopt },
        { "a chosen sub-answer without its record",
            R"({"status":1,"responseType":"music","profileResponse":{"status":1},)" + sound + "}", "",
            Shown { "No Result", "Data not found", { "OK" } } },
        { "a failed answer keeps only its error",
            R"({"status":0,"errorText":"Try later","advancedError":true,)" + profile + R"(,"responseType":"profile"})",
            "", Shown { "No Result", "Try later", { "Try Again", "Send Mail", "OK" } }, "Profile is nil" },
        { "an empty error text stays empty", R"({"status":0,"errorText":""})", "",
            Shown { "No Result", "", { "OK" } } },
        { "no status at all", R"({"responseType":"single-video"})", "", notFound, "Post is nil" },
    };
}

// All rows share one fixture, so each row must return the stack to the host with no popup. A fresh
// ConsoleCapture per row keeps one row's printed lines out of the next row's checks.
TEST_F(HomeRouterTest, routesEachKindOfAnswer)
{
    for (const auto& c : routeCases()) {
        SCOPED_TRACE(c.name);
        answerWith(c.answer);
        ConsoleCapture console;
        find(typed);
        auto got = outcome();
        EXPECT_EQ(got.screen, c.screen);
        EXPECT_EQ(got.popup, c.popup);
        // Whatever the answer turns out to be, the router prints the text it sends.
        EXPECT_NE(console.text().find("NewInputText: " + typed), std::string::npos);
        if (c.console) {
            EXPECT_NE(console.text().find(c.console), std::string::npos) << console.text();
        }
        // Back to the start for the next case.
        if (got.popup)
            tap(got.popup->buttons.back());
        // In every popup the table expects, the last button is OK. After tapping it, any pushed
        // screen is popped without animation so the next row starts at the host. The ASSERT stops
        // the loop at the first row that leaves a popup, because later rows would read the wrong
        // one.
        if (navigation->viewControllers().size() > 1) {
            navigation->popToRootViewController(false);
            driver->settle();
        }
        ASSERT_FALSE(popup()) << "the popup did not close";
    }
}

// postUrl is the typed text, not the url inside the answer, while the other post fields come from
// postDetail. fromProfile stays false on this path.
TEST_F(HomeRouterTest, theOpenedScreenGetsThePostAndTheTypedText)
{
    answerWith(postAnswer(R"("responseType":"single-video",)", R"("username":"maria","url":"https://other/link",)"));
    find(typed);
    auto video = std::dynamic_pointer_cast<VideoDetailVC>(navigation->topViewController());
    ASSERT_TRUE(video);
    EXPECT_EQ(video->postUrl, typed);
    EXPECT_EQ(video->postDetail.username, "maria");
    EXPECT_EQ(video->postDetail.id, "7300000000000000001");
    EXPECT_FALSE(video->fromProfile);

    navigation->popToRootViewController(false);
    driver->settle();
    // A musicResponse without its own status still opens the music feed. The optional username
    // stays empty because the answer names no user.
    answerWith(R"({"status":1,"responseType":"music","musicResponse":{"musicInfo":{"id":"69","title":"Song"}}})");
    find("a sound");
    auto feed = std::dynamic_pointer_cast<ProfileVC>(navigation->topViewController());
    ASSERT_TRUE(feed);
    EXPECT_EQ(feed->musicInfo.title, "Song");
    EXPECT_FALSE(feed->userInfo.username);
}

// Each fault breaks the request itself; the last one sends status as a string rather than a
// number. Every fault must end in the plain Not found popup with only OK, with nothing pushed.
TEST_F(HomeRouterTest, aFailedRequestRemovesTheOverlayAndSaysNotFoundWithoutRetry)
{
    for (auto fault : { Fault::status(500), Fault::htmlPage(), Fault::emptyBody(), Fault::dropMidBody(),
             Fault::body(R"({"status":"1"})") }) {
        env.primary.faults().push(Endpoint::home, fault);
        find(typed);
        EXPECT_EQ(outcome().popup, notFound);
        EXPECT_EQ(navigation->viewControllers().size(), 1u);
        tap("OK");
    }
}

// While offline, Try Again re-shows the connection popup and sends nothing, so the backend still
// holds one home request. Once online, the next Try Again sends a second request whose inputText
// form field is the same typed link.
TEST_F(HomeRouterTest, tryAgainOfflineAsksForTheConnectionThenSendsTheSameTextOnceOnline)
{
    answerWith(R"({"status":0,"errorText":"Busy","advancedError":true})");
    find(typed);
    ASSERT_EQ(outcome().popup, (Shown { "No Result", "Busy", { "Try Again", "Send Mail", "OK" } }));

    network.setOffline();
    tap("Try Again");
    const Shown offline { "Connection Error", "Please check your internet connection.", { "Try Again", "Cancel" } };
    ASSERT_EQ(outcome().popup, offline);
    tap("Try Again");
    ASSERT_EQ(outcome().popup, offline) << "still offline: the popup comes back";
    // Lets anything still in flight reach the backend, so the request count below is final.
    ASSERT_TRUE(waitUntilSettled(env));
    EXPECT_EQ(env.primary.requests(Endpoint::home).size(), 1u);

    network.setOnline();
    answerWith(postAnswer(R"("responseType":"single-video",)", R"("username":"maria",)"));
    tap("Try Again");
    ASSERT_TRUE(driver->runUntil([&] { return !overlayShown() && !popup(); }, 20));
    driver->settle();
    EXPECT_EQ(outcome().screen, "VideoDetailVC");
    auto requests = env.primary.requests(Endpoint::home);
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests.back().form.value("inputText"), typed);
}

// Send Mail is offered only because advancedError is true. The opened URL must carry the typed
// link, checked through its username part.
TEST_F(HomeRouterTest, sendMailOfTheNoResultPopupCarriesTheTypedText)
{
    answerWith(R"({"status":0,"errorText":"Busy","advancedError":true})");
    find(typed);
    // Without a mail program the feedback goes to the one installed mail app, with the typed text in its body.
    opener.setOpenableSchemes({ "ms-outlook" });
    tap("Send Mail");
    ASSERT_FALSE(opener.opened().empty());
    EXPECT_NE(opener.opened().back().find("maria.photo"), std::string::npos) << opener.opened().back();
}

// pushVideoDetail on a BaseVC that belongs to no navigation controller has nowhere to push. The
// fixture's stack keeps only its host.
TEST_F(HomeRouterTest, aScreenWithoutNavigationPushesNothing)
{
    auto lone = std::make_shared<BaseVC>();
    lone->setStoryboard(host->storyboard());
    PostDetail post;
    post.username = "maria";
    pushVideoDetail(*lone, post, typed);
    EXPECT_EQ(navigation->viewControllers().size(), 1u);
}
// The answers hold their screen weakly. When the screen has gone by the time one arrives, the overlay its
// request put over the whole window still goes: left behind, it would take every touch for good.
TEST_F(HomeRouterTest, theOverlayGoesWhenTheAnswerFindsItsScreenGone)
{
    // A post address on the primary backend for the fixture video, used by the post-request and
    // HD-refresh cases.
    const std::string link = env.primary.url("/tiktok/@alice/video/" + std::string(devbackend::fixtures::videoPostId));
    struct Case {
        const char* what;
        Endpoint endpoint;
        std::string scene;
        std::function<void(UIViewController&)> start;
    };
    // All four cases start on a VideoDetailVC and differ in which request they run: the router's
    // own request, the profile button's, a post detail request with postDetailCompletion bound to
    // the screen, and saveHdTapped. With fromProfile set, saveHdTapped goes to the home endpoint.
    const Case cases[] = {
        { "the home request", Endpoint::home, "VideoDetailVC",
            [](UIViewController& screen) { requestHome(screen, "alice"); } },
        { "the profile button", Endpoint::home, "VideoDetailVC",
            [](UIViewController& screen) { dynamic_cast<VideoDetailVC&>(screen).btnProfileAct(); } },
        { "the post request", Endpoint::post, "VideoDetailVC",
            [link](UIViewController& screen) {
                // Puts the overlay on the screen's view before the request starts; the completion
                // bound to that screen then has to take the overlay away.
                showLoadingOverlay(*screen.view());
                NetworkUtil::requestPostDetail(link, postDetailCompletion(screen, link));
            } },
        { "the HD refresh", Endpoint::home, "VideoDetailVC",
            [link](UIViewController& screen) {
                auto& detail = dynamic_cast<VideoDetailVC&>(screen);
                detail.fromProfile = true;
                detail.postUrl = link;
                detail.saveHdTapped();
            } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The 300 ms delay holds the answer back until the screen has been popped and freed.
        env.primary.faults().push(c.endpoint, Fault::delay(std::chrono::milliseconds(300)));
        auto screen = host->storyboard()->instantiate<VideoDetailVC>(c.scene);
        ASSERT_TRUE(screen);
        navigation->pushViewController(screen, false);
        driver->settle();
        c.start(*screen);
        ASSERT_TRUE(overlayShown());
        // The screen leaves while its request runs.
        std::weak_ptr<VideoDetailVC> gone = screen;
        // Dropping the test's own reference first leaves the navigation controller as the last
        // owner, so the pop frees the screen and gone must expire.
        screen.reset();
        navigation->popViewController(false);
        driver->settle();
        ASSERT_TRUE(gone.expired());
        // The late answer still has to remove the overlay from the window even though its screen
        // is gone.
        EXPECT_TRUE(driver->runUntil([&] { return !overlayShown(); })) << "the overlay stayed";
        // Waits until the delay fault has been used up, so the next case starts with an empty
        // queue for its endpoint.
        ASSERT_TRUE(driver->runUntil([&] { return env.primary.faults().queued(c.endpoint) == 0; }));
        EXPECT_EQ(navigation->topViewController(), host);
    }
}

} // namespace
