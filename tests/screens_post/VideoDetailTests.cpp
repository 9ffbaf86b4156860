#include "platform/foundation/Base64.h"
#include "platform/services/MediaFileCheck.h"
#include "platform/ui/CAGradientLayer.h"
#include "screens/post/SavedPostHistory.h"
#include "screens/post/VideoDetailVC.h"
#include "tests/screens_post/PostScreenFixture.h"
#include "uikit/TodayDateString.h"

#include <chrono>

namespace {
using devbackend::Endpoint;
using devbackend::Fault;
namespace fixtures = devbackend::fixtures;
using namespace std::chrono_literals;

class VideoDetailTest : public PostScreenFixture {
protected:
    // Alice's first post as a feed item carries it: its addresses as they were when the feed was fetched.
    std::shared_ptr<VideoDetailVC> openFeedItem(std::optional<std::string> hdUrl)
    {
        return openFromFeed<VideoDetailVC>([&](VideoDetailVC& screen) {
            screen.postDetail.id = std::string(fixtures::videoPostId);
            screen.postDetail.username = "alice";
            screen.postDetail.imgUrl = env.primary.mediaURL(fixtures::coverMedia);
            screen.postDetail.noWMUrl = env.primary.mediaURL(fixtures::videoMedia);
            screen.postDetail.hdUrl = std::move(hdUrl);
            screen.postUrl = postLink(fixtures::videoPostId);
            // The HD test relies on this: tapping the author of a screen opened this way sends no
            // home request.
            screen.fromProfile = true;
        });
    }
};

// Two entries are stored first, and the first shares the found post's id. After the save, that
// post's entry comes first with today's date and the shown cover, and the other entry stays
// second, so the count stays at two.
TEST_F(VideoDetailTest, FindThenSaveWritesTheHistoryAtOnceAndTheVideoIntoTheLibrary)
{
    const std::string link = postLink(fixtures::videoPostId);
    saveHistory({ { std::string(fixtures::videoPostId), "alice", "01/01/2020", link, "" },
        { "7300000000000000002", "alice", "01/01/2020", "other", "" } });

    auto screen = std::dynamic_pointer_cast<VideoDetailVC>(find(link));
    ASSERT_TRUE(screen) << driver->dump();
    EXPECT_EQ(labelText(screen->lblTitle), "Preview");
    EXPECT_EQ(labelText(screen->lblUsername), "alice");
    EXPECT_EQ(screen->btnSave.lock()->currentTitle(), "Save");
    EXPECT_TRUE(screen->btnSaveHd.lock()->isHidden()) << "no HD without the status record's switch";
    // Both pictures must be loaded before the save, so the stored picture is the cover rather than
    // the placeholder.
    ASSERT_TRUE(waitForPicture(screen->imgViewThumbnail, "tiktok-placeholder"));
    ASSERT_TRUE(waitForPicture(screen->imgViewUser, "user-placeholder"));

    // tapOutlet does not settle the driver, so the history read next shows only what the tap
    // itself wrote.
    tapOutlet(*screen, "btnSave");
    // The entry is there before the save has reported anything.
    auto history = storedHistory();
    ASSERT_EQ(history.size(), 2u);
    // The expected picture text is derived from the image on show, then round-tripped: base64
    // decoded, then parsed back into an image.
    const HistoryModel expected { std::string(fixtures::videoPostId), "alice", todayDateString(), link,
        storedPictureText(screen->imgViewThumbnail.lock()->image()) };
    EXPECT_EQ(history[0], expected);
    EXPECT_EQ(history[1].id, "7300000000000000002");
    EXPECT_FALSE(expected.imgB64.empty());
    auto jpeg = platform::base64Decode(history[0].imgB64);
    ASSERT_TRUE(jpeg);
    EXPECT_TRUE(platform::UIImage::fromData(*jpeg));

    ASSERT_TRUE(waitForPopup("Completed"));
    EXPECT_EQ(popup(), (Shown { "Completed", "Video is saved!", { "OK" } }));
    auto items = libraryItems();
    ASSERT_EQ(items.size(), 1u);
    // Exactly one library file, byte-equal to the sample video, and no leftovers in the working
    // folders.
    EXPECT_EQ(readFile(libraryFolder() / items[0]), sampleMedia("video.mp4"));
    EXPECT_TRUE(workingFoldersEmpty());
}

TEST_F(VideoDetailTest, SaveHdFromAFeedAsksForThePostAgainAndEndsAsAQuickTimeFile)
{
    // This switch in the status record is what reveals the HD button.
    appStatus.saveHQ = true;
    // The feed's HD address no longer answers; only the refreshed post's does.
    auto screen = openFeedItem(env.primary.mediaURL("expired-hd.mp4"));
    ASSERT_TRUE(screen);
    ASSERT_FALSE(screen->btnSaveHd.lock()->isHidden());

    tapAuthor(screen->lblUsername);
    EXPECT_TRUE(homeRequests().empty()) << "a post opened from a feed does not open its author";

    // From a feed, HD save first shows the overlay and asks home again with the post link. The
    // refreshed hdUrl, not the expired one, is what lands in the library as a .mov file.
    tapOutlet(*screen, "btnSaveHd");
    EXPECT_TRUE(overlayShown());
    ASSERT_TRUE(waitForPopup("Completed"));
    auto requests = homeRequests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].form.value("inputText"), screen->postUrl);
    EXPECT_FALSE(overlayShown());
    EXPECT_TRUE(console.contains("THIS HD STATUS: OK"));
    EXPECT_EQ(screen->postDetail.hdUrl, env.primary.mediaURL(fixtures::hdVideoMedia));
    auto items = libraryItems();
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(platform::MediaFileCheck::playableVideo(libraryFolder() / items[0]), ".mov");
    ASSERT_EQ(storedHistory().size(), 1u);
    EXPECT_EQ(storedHistory()[0].id, fixtures::videoPostId);
}

// A screen opened by find already holds a fresh answer, so HD save starts without the overlay and
// without a second home request.
TEST_F(VideoDetailTest, SaveHdFromAHomeAnswerSavesAtOnce)
{
    appStatus.saveHQ = true;
    auto screen = std::dynamic_pointer_cast<VideoDetailVC>(find(postLink(fixtures::videoPostId)));
    ASSERT_TRUE(screen);
    tapOutlet(*screen, "btnSaveHd");
    EXPECT_FALSE(overlayShown());
    ASSERT_TRUE(waitForPopup("Completed"));
    EXPECT_EQ(homeRequests().size(), 1u) << "only the find asked the backend";
    auto items = libraryItems();
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(platform::MediaFileCheck::playableVideo(libraryFolder() / items[0]), ".mov");
}

// What the HD refresh makes of each answer the backend can give.
struct RefreshCase {
    const char* name;
    std::function<Fault()> fault;
    bool saves;
    const char* consoleLine; // printed by the refresh, or "" for none
};
// Lets gtest print a failing row by its name instead of its bytes.
void PrintTo(const RefreshCase& row, std::ostream* out) { *out << row.name; }

// Wraps a post detail in a successful home answer. For example, answerBody("single-video", "{}")
// gives {"status":1,"responseType":"single-video","postResponse":{"status":1,"postDetail":{}}}.
std::string answerBody(const std::string& responseType, const std::string& postDetail)
{
    return R"({"status":1,"responseType":")" + responseType + R"(","postResponse":{"status":1,"postDetail":)"
        + postDetail + "}}";
}

// Rows that do not save must show no popup, add no library item or history, and print no HD
// status. The typeInOtherCase row expects no save, so the type must match in lower case. The
// emptyUsername and noPost rows still save, with the shown HD address, and print ERROR. The slow
// row answers after 1.5 s and prints OK.
const RefreshCase refreshCases[] = {
    { "empty", [] { return Fault::emptyBody(); }, false, "" },
    { "html", [] { return Fault::htmlPage(); }, false, "" },
    { "wrongTypes", [] { return Fault::body(R"({"status":"1","responseType":7})"); }, false, "" },
    { "notFound", [] { return Fault::status(404, "{}"); }, false, "" },
    { "serverError", [] { return Fault::status(500, R"({"status":1})"); }, false, "" },
    { "dropped", [] { return Fault::dropMidBody(20); }, false, "" },
    { "statusZero", [] { return Fault::body(R"({"status":0,"errorText":"gone","advancedError":true})"); }, false, "" },
    { "profileAnswer",
        [] {
            return Fault::body(
                R"({"status":1,"responseType":"profile","profileResponse":{"status":1,"userInfo":{"username":"alice"}}})");
        },
        false, "" },
    { "typeInOtherCase", [] { return Fault::body(answerBody("Single-Video", R"({"username":"alice"})")); }, false, "" },
    { "emptyUsername", [] { return Fault::body(answerBody("single-video", R"({"username":""})")); }, true,
        "THIS HD STATUS: ERROR" },
    { "noPost", [] { return Fault::body(R"({"status":1,"responseType":"single-video"})"); }, true,
        "THIS HD STATUS: ERROR" },
    { "slow", [] { return Fault::delay(1500ms); }, true, "THIS HD STATUS: OK" },
};

// Combines the video fixture with one RefreshCase per instance.
class HdRefreshAnswers : public VideoDetailTest, public testing::WithParamInterface<RefreshCase> { };

TEST_P(HdRefreshAnswers, EndWithTheOverlayGoneAndSaveOnlyAUsablePost)
{
    const auto& row = GetParam();
    appStatus.saveHQ = true;
    // The shown post's HD address works, so a save that runs with it ends in the library.
    auto screen = openFeedItem(env.primary.mediaURL(fixtures::hdVideoMedia));
    ASSERT_TRUE(screen);
    // The fault is pushed after the screen opens, so the HD refresh's home request is the one that
    // meets it.
    env.primary.faults().push(Endpoint::home, row.fault());

    tapOutlet(*screen, "btnSaveHd");
    // In every case the overlay must go away, whatever the answer.
    ASSERT_TRUE(driver->runUntil([&] { return !overlayShown(); }, 20)) << "the loading overlay stayed";
    if (row.saves) {
        ASSERT_TRUE(waitForPopup("Completed"));
        EXPECT_EQ(libraryItems().size(), 1u);
        EXPECT_EQ(storedHistory().size(), 1u);
    } else {
        // One more second of clock lets any late popup or save appear before the test checks that
        // none did.
        driver->advance(1.0);
        driver->settle();
        EXPECT_EQ(popup(), std::nullopt);
        EXPECT_TRUE(libraryItems().empty());
        EXPECT_TRUE(storedHistory().empty());
        EXPECT_TRUE(console.text().find("THIS HD STATUS") == std::string::npos);
    }
    // An empty consoleLine starts with its terminating zero, so the check is skipped.
    if (*row.consoleLine) {
        EXPECT_TRUE(console.contains(row.consoleLine));
    }
    EXPECT_TRUE(workingFoldersEmpty());
}

// Names each instance after its row, for example
// VideoDetail/HdRefreshAnswers.EndWithTheOverlayGoneAndSaveOnlyAUsablePost/slow.
INSTANTIATE_TEST_SUITE_P(VideoDetail, HdRefreshAnswers, testing::ValuesIn(refreshCases),
    [](const testing::TestParamInfo<RefreshCase>& info) { return std::string(info.param.name); });

// Without the switch, the HD button is hidden and has no gradient. With it, the button gets one
// three-colour horizontal gradient at the bottom of its layers, with the image view on top. Every
// later appearance adds another gradient.
TEST_F(VideoDetailTest, SaveHdShowsWithTheSwitchAndGainsOneGradientPerAppearance)
{
    // Collects the button layer's CAGradientLayer sublayers, in layer order.
    auto gradients = [](platform::UIButton& button) {
        std::vector<std::shared_ptr<platform::CAGradientLayer>> found;
        for (const auto& layer : button.layer()->sublayers())
            if (auto gradient = std::dynamic_pointer_cast<platform::CAGradientLayer>(layer))
                found.push_back(gradient);
        return found;
    };
    auto hidden = openFeedItem(std::nullopt);
    ASSERT_TRUE(hidden);
    EXPECT_TRUE(hidden->btnSaveHd.lock()->isHidden());
    EXPECT_TRUE(gradients(*hidden->btnSaveHd.lock()).empty());
    // The first screen is popped before the switch changes, so the second screen is built fresh
    // with the switch on.
    navigation->popViewController(false);
    driver->settle();

    appStatus.saveHQ = true;
    auto screen = openFeedItem(std::nullopt);
    auto button = screen->btnSaveHd.lock();
    ASSERT_FALSE(button->isHidden());
    auto layers = gradients(*button);
    ASSERT_EQ(layers.size(), 1u);
    EXPECT_EQ(button->layer()->sublayers().front(), layers[0]) << "the gradient lies below the content";
    const std::vector<platform::UIColor> colors { platform::UIColor::displayP3(112 / 255.0, 68 / 255.0, 199 / 255.0),
        platform::UIColor::displayP3(214 / 255.0, 18 / 255.0, 137 / 255.0),
        platform::UIColor::displayP3(1.0, 112 / 255.0, 0.0) };
    EXPECT_EQ(layers[0]->colors(), colors);
    EXPECT_EQ(layers[0]->locations(), (std::vector<double> { 0, 0.5, 1 }));
    EXPECT_EQ(layers[0]->startPoint().x, 0);
    EXPECT_EQ(layers[0]->endPoint().x, 1);
    // The front-most check applies only when the button has an image view.
    if (auto image = button->imageView()) {
        EXPECT_EQ(button->subviews().back(), image);
    }

    // Another screen over it and back: one appearance more, one layer more.
    navigation->pushViewController(std::make_shared<BaseVC>(), false);
    driver->settle();
    navigation->popViewController(false);
    driver->settle();
    // After one extra appearance there are two gradient layers.
    EXPECT_EQ(gradients(*button).size(), 2u);
    EXPECT_EQ(navigation->statusBarStyle, platform::UIStatusBarStyle::lightContent);
    EXPECT_FALSE(platform::UIApplication::shared().isStatusBarHidden());
}

} // namespace

namespace {
// This feed item carries only a media address and a short link. Each save files a new entry with
// its own id under "tiktok", using the placeholder on show as its picture. Tapping the author then
// looks up "tiktok".
TEST_F(VideoDetailTest, APostWithoutAuthorIsFiledAndLookedUpAsTiktok)
{
    auto screen = openFromFeed<VideoDetailVC>([&](VideoDetailVC& screen) {
        screen.postDetail.noWMUrl = env.primary.mediaURL(fixtures::videoMedia);
        screen.postUrl = "https://www.tiktok.com/t/abc";
    });
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->lblUsername.lock()->text(), std::nullopt);
    tapOutlet(*screen, "btnSave");
    ASSERT_TRUE(waitForPopup("Completed"));
    // Closing the popup first lets the second save show its own "Completed" popup.
    tapPopupButton("OK");
    tapOutlet(*screen, "btnSave");
    ASSERT_TRUE(waitForPopup("Completed"));
    tapPopupButton("OK");
    auto history = storedHistory();
    ASSERT_EQ(history.size(), 2u) << "a post without an id never replaces an entry";
    EXPECT_EQ(history[0].username, "tiktok");
    EXPECT_NE(history[0].id, history[1].id);
    EXPECT_FALSE(history[0].imgB64.empty()) << "the placeholder on show is the picture";

    tapAuthor(screen->lblUsername);
    // The test waits both for the request to arrive and for its overlay to go before it reads the
    // request.
    ASSERT_TRUE(driver->runUntil([&] { return !homeRequests().empty() && !overlayShown(); }, 20));
    EXPECT_EQ(homeRequests()[0].form.value("inputText"), "tiktok");
}
} // namespace
