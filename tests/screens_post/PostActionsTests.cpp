/*
 * Runs the actions both post screens share, bookmarking, saving while offline and opening the
 * author while offline, once for the video screen and once for the photo screen, then checks HD
 * saving on the video screen and the stored history rules directly. The fixture hides the
 * difference between screens: the shown picture is the video thumbnail or the first carousel
 * cell's image, and the username label comes from whichever screen was found. Offline flows switch
 * the fake network and answer the connection popup through its buttons.
 */
#include "platform/foundation/UUID.h"
#include "platform/ui/UICollectionView.h"
#include "screens/carousel/CarouselDetailVC.h"
#include "screens/carousel/PostDetailCell.h"
#include "screens/collections/SelectCollectionVC.h"
#include "screens/feeds/ProfileVC.h"
#include "screens/post/SavedPostHistory.h"
#include "screens/post/VideoDetailVC.h"
#include "tests/screens_post/PostScreenFixture.h"
#include "tests/support/SettledWait.h"

namespace {
namespace fixtures = devbackend::fixtures;

// The two post screens behind one face: how to reach their pictures and buttons.
struct PostKind {
    const char* name;
    const char* kind; // the word of the post's link
    // Fixture post id, combined with kind by postLink to give the link the screen is found by.
    std::string_view id;
};
void PrintTo(const PostKind& row, std::ostream* out) { *out << row.name; }

// Each row's name becomes the test suffix through the name generator at the suite's instantiation.
const PostKind postKinds[]
    = { { "video", "video", fixtures::videoPostId }, { "photo", "photo", fixtures::photoPostId } };

class PostActions : public PostScreenFixture, public testing::WithParamInterface<PostKind> {
protected:
    std::string link() const { return postLink(GetParam().id, GetParam().kind); }

    // The picture a person sees as the post's own: the thumbnail, or the page on screen.
    std::shared_ptr<platform::UIImage> shownPicture(platform::UIViewController& screen)
    {
        // A video screen yields its thumbnail; any other screen is taken as the carousel, yielding
        // its first page's image or null when that cell is absent.
        if (auto video = dynamic_cast<VideoDetailVC*>(&screen))
            return video->imgViewThumbnail.lock()->image();
        auto photo = dynamic_cast<CarouselDetailVC*>(&screen);
        auto cell = std::dynamic_pointer_cast<PostDetailCell>(
            photo->collectionView.lock()->cellForItem(platform::IndexPath::forItem(0)));
        return cell ? cell->imgView.lock()->image() : nullptr;
    }
    bool waitForPicture(platform::UIViewController& screen)
    {
        return driver->runUntil(
            [&] {
                auto image = shownPicture(screen);
                // A loaded picture has an empty asset name, unlike the placeholder asset.
                return image && image->assetName().empty();
            },
            20);
    }
    std::weak_ptr<platform::UILabel> usernameLabel(platform::UIViewController& screen)
    {
        if (auto video = dynamic_cast<VideoDetailVC*>(&screen))
            return video->lblUsername;
        return dynamic_cast<CarouselDetailVC&>(screen).lblUsername;
    }
};

TEST_P(PostActions, BookmarkOpensThePickerWithThePostsLinkAndPicture)
{
    auto screen = find(link());
    ASSERT_TRUE(screen);
    ASSERT_TRUE(waitForPicture(*screen));
    // The picture's stored text is what the picker and the console are expected to carry, so it
    // must not be empty.
    const std::string thumbnail = storedPictureText(shownPicture(*screen));
    ASSERT_FALSE(thumbnail.empty());

    tapButtonWithImage("post-bookmark");
    auto picker = std::dynamic_pointer_cast<SelectCollectionVC>(screen->presentedViewController());
    ASSERT_TRUE(picker) << driver->dump();
    // The picker receives the thumbnail text and the post link together.
    EXPECT_EQ(picker->video, (VideoModel { thumbnail, link() }));
    EXPECT_EQ(picker->modalPresentationStyle(), platform::UIModalPresentationStyle::automatic);
    EXPECT_TRUE(console.contains(thumbnail));
    EXPECT_TRUE(storedHistory().empty()) << "a bookmark is no save";
}

TEST_P(PostActions, SaveOfflineWaitsForTheConnectionAndThenSaves)
{
    auto screen = find(link());
    ASSERT_TRUE(screen);
    network.setOffline();
    tapOutlet(*screen, "btnSave");
    driver->settle();
    const Shown connection { "Connection Error", "Please check your internet connection.", { "Try Again", "Cancel" } };
    ASSERT_EQ(popup(), connection);
    // Try Again while still offline brings the same popup back instead of saving.
    tapPopupButton("Try Again");
    ASSERT_EQ(popup(), connection) << "still offline";
    ASSERT_TRUE(waitUntilSettled(env));
    EXPECT_TRUE(storedHistory().empty());
    // At most three media requests: the offline attempt added no download beyond the pictures the
    // screen shows.
    EXPECT_TRUE(env.primary.requests(devbackend::Endpoint::media).size() <= 3u) << "only pictures were fetched";

    network.setOnline();
    tapPopupButton("Try Again");
    ASSERT_TRUE(waitForPopup("Completed"));
    EXPECT_EQ(libraryItems().size(), 1u);
    EXPECT_EQ(storedHistory().size(), 1u);
}

TEST_P(PostActions, AuthorOfflineAsksAgainThenOpensTheAuthorsFeed)
{
    auto screen = find(link());
    ASSERT_TRUE(screen);
    network.setOffline();
    tapAuthor(usernameLabel(*screen));
    ASSERT_EQ(
        popup(), (Shown { "Connection Error", "Please check your internet connection.", { "Try Again", "Cancel" } }));
    tapPopupButton("Cancel");
    EXPECT_EQ(popup(), std::nullopt);
    ASSERT_TRUE(waitUntilSettled(env));
    // Cancel leaves the count of home requests at one.
    EXPECT_EQ(homeRequests().size(), 1u) << "Cancel sends nothing";

    tapAuthor(usernameLabel(*screen));
    // Going online before Try Again lets the retry reach the author's feed, whose request carries
    // the username as inputText.
    network.setOnline();
    tapPopupButton("Try Again");
    ASSERT_TRUE(driver->runUntil(
        [&] { return std::dynamic_pointer_cast<ProfileVC>(navigation->topViewController()) != nullptr; }, 20))
        << driver->dump();
    ASSERT_TRUE(waitUntilSettled(env));
    auto requests = homeRequests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1].form.value("inputText"), "alice");
}

INSTANTIATE_TEST_SUITE_P(PostScreens, PostActions, testing::ValuesIn(postKinds),
    [](const testing::TestParamInfo<PostKind>& info) { return std::string(info.param.name); });

TEST_F(PostScreenFixture, SaveHdOfflineWaitsForTheConnectionAndThenSaves)
{
    // Turns on HD saving so the video screen offers btnSaveHd.
    appStatus.saveHQ = true;
    auto screen = std::dynamic_pointer_cast<VideoDetailVC>(find(postLink(fixtures::videoPostId)));
    ASSERT_TRUE(screen);
    network.setOffline();
    tapOutlet(*screen, "btnSaveHd");
    driver->settle();
    ASSERT_TRUE(popup());
    EXPECT_EQ(popup()->title, "Connection Error");
    network.setOnline();
    tapPopupButton("Try Again");
    ASSERT_TRUE(waitForPopup("Completed"));
    ASSERT_EQ(libraryItems().size(), 1u);
    // An HD save ends as a .mov file in the library.
    EXPECT_TRUE(libraryItems()[0].ends_with(".mov")) << libraryItems()[0];
}

// The history rules shared by both screens, on the stored list itself.
TEST_F(PostScreenFixture, HistoryKeepsOneEntryPerPostAndFilesAnonymousPostsApart)
{
    // History is newest first: re-saving post 1 drops its old entry and puts the new one ahead of
    // post 2, posts without an id each get their own UUID and are all kept, and a missing username
    // is stored as a default name.
    recordSavedPost("1", "alice", nullptr, "first");
    recordSavedPost("2", std::nullopt, nullptr, "second");
    recordSavedPost("1", "alice", nullptr, "first again");
    recordSavedPost(std::nullopt, "bob", nullptr, "no id");
    recordSavedPost(std::nullopt, "bob", nullptr, "no id");
    auto history = storedHistory();
    // Five records give four entries: [no id, no id, first again, second].
    ASSERT_EQ(history.size(), 4u);
    EXPECT_EQ(history[2].postURL, "first again");
    EXPECT_EQ(history[3].username, "tiktok");
    EXPECT_NE(history[0].id, history[1].id);
    EXPECT_TRUE(platform::UUID::fromString(history[0].id));
    EXPECT_EQ(history[0].imgB64, "") << "no picture, no text";
}

} // namespace
