/*
 * Tests of the collection picker, the screen that post views present to bookmark a post.
 * CollectionPicker presents it from the first tab's root controller. It creates collections
 * through the picker's own add button and chooses rows, checking the confirmation popup and that
 * OK closes everything. The tests cover the stored result surviving a reload of user defaults, the
 * path from presentSelectCollection through the detail grid to deleting the post, posts and names
 * chosen twice, closing without a choice, unreadable stored bytes, and a choice made after another
 * screen changed the stored list while the picker was open.
 */
#include "platform/ui/UIAlertController.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIStoryboard.h"
#include "screens/collections/CollectionDetailVC.h"
#include "screens/collections/CollectionsVC.h"
#include "screens/collections/SelectCollectionVC.h"
#include "screens/feeds/VideoCVC.h"
#include "screens/find/PostDetailRoad.h"
#include "tests/collections/CollectionsFixture.h"

using namespace platform;

namespace {

class CollectionPicker : public CollectionsFixture {
protected:
    // What the post screens do: the picker from the presenter's storyboard, with the post, presented.
    std::shared_ptr<SelectCollectionVC> presentPicker(const VideoModel& video)
    {
        // Kept in a member so choose() and the later checks can see what this controller presents.
        presenter = tabNavigation(0)->viewControllers().front();
        auto picker = presenter->storyboard()->instantiate<SelectCollectionVC>("SelectCollectionVC");
        EXPECT_TRUE(picker);
        // EXPECT records the failure and returns null, so the calling test's own ASSERT is what
        // stops it.
        if (!picker)
            return nullptr;
        picker->video = video;
        presenter->present(picker, true);
        driver->advance(1);
        return picker;
    }

    void createCollection(const std::string& name)
    {
        // The picker's add button sends btnAddCollectionAct:, not the tab's btnAddAct:, yet it
        // opens the same create alert.
        tap(buttonSending("btnAddCollectionAct:"));
        ASSERT_TRUE(driver->alert());
        EXPECT_EQ(driver->alert()->alertTitle(), "Create a Collection");
        ASSERT_TRUE(driver->type(alertField(), name)) << driver->lastError();
        chooseAlertAction("Create");
    }

    void choose(const std::shared_ptr<SelectCollectionVC>& picker, std::size_t row, const std::string& name)
    {
        ASSERT_TRUE(driver->selectRow(picker->tableView.lock(), IndexPath::forRow(row))) << driver->lastError();
        // Choosing a row shows a popup titled "Post added to <name>!", with an empty message and a
        // single OK button.
        EXPECT_EQ(presentedPopup(), (ShownPopup { "Post added to " + name + "!", "", { "OK" } }));
        EXPECT_EQ(driver->topController()->presentingViewController(), picker) << "the popup shows over the picker";
        tapPopupButton("OK");
        // After OK, neither the popup nor the picker is left presented over the presenter.
        EXPECT_FALSE(presenter->presentedViewController()) << "OK closes both the popup and the picker";
        EXPECT_EQ(driver->topController(), presenter);
    }

    std::shared_ptr<UIViewController> presenter;
    // A post with a real JPEG thumbnail, so rows that show it read "picture".
    const VideoModel video { jpegThumbnail(), "https://www.example.com/@someone/video/7000000000000000001" };
};

TEST_F(CollectionPicker, bookmarksAPostIntoANewCollectionThatOutlivesARestart)
{
    auto picker = presentPicker(video);
    ASSERT_TRUE(picker);
    EXPECT_EQ(picker->lblTitle.lock()->text(), "Collections");
    EXPECT_EQ(picker->lblEmptyText.lock()->text(), "You haven\u2019t yet created a collection.");
    EXPECT_FALSE(picker->emptyView.lock()->isHidden());
    EXPECT_TRUE(picker->tableView.lock()->isHidden());

    createCollection("Cars");
    EXPECT_EQ(driver->topController(), picker) << "the picker stays open until a row is chosen";
    EXPECT_TRUE(picker->emptyView.lock()->isHidden());
    EXPECT_EQ(
        rowsOf(*picker->tableView.lock()), (std::vector<ShownRow> { { "Cars", "0 posts", "collection-thumbnail" } }));
    choose(picker, 0, "Cars");

    const auto expected = nlohmann::json::parse(R"({"collections":[{"name":"Cars","videos":[{"thumbnail":")"
        + video.thumbnail + R"(","url":")" + video.url + R"("}]}]})");
    EXPECT_EQ(storedDocument(), expected);
    // The document read after the reload matching the one before shows that the write reached the
    // stored defaults, not just memory.
    restartDefaults();
    EXPECT_EQ(storedDocument(), expected);
    auto tab = showCollectionsTab();
    // The tab now counts the post and shows its decoded picture.
    EXPECT_EQ(rowsOf(*tab->tableView.lock()), (std::vector<ShownRow> { { "Cars", "1 posts", "picture" } }));
}

TEST_F(CollectionPicker, aPostBookmarkedFromTheFindScreenShowsInTheCollectionUntilDeleted)
{
    presenter = tabNavigation(0)->viewControllers().front();
    // Uses the app's own entry point with only the post's URL, then takes the picker from the top
    // of the screen stack.
    presentSelectCollection(*presenter, video.url);
    driver->advance(1);
    auto picker = std::dynamic_pointer_cast<SelectCollectionVC>(driver->topController());
    ASSERT_TRUE(picker);
    createCollection("Cars");
    choose(picker, 0, "Cars");

    auto detail = openCollection(0);
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->lblTitle.lock()->text(), "Cars");
    auto grid = detail->collectionView.lock();
    ASSERT_EQ(grid->numberOfItemsInSection(0), 1u);
    auto item = std::dynamic_pointer_cast<VideoCVC>(grid->cellForItem(IndexPath::forItem(0)));
    ASSERT_TRUE(item && item->imgView.lock()->image());
    // An empty asset name means the cell shows decoded image data rather than a named placeholder.
    EXPECT_EQ(item->imgView.lock()->image()->assetName(), "") << "the stored picture, not the placeholder";

    // Selecting the grid item brings up an alert with a "Delete" action. After deleting, the
    // collection stays stored with an empty videos array and the detail screen shows its empty
    // view.
    ASSERT_TRUE(driver->selectItem(grid, IndexPath::forItem(0))) << driver->lastError();
    driver->advance(1);
    chooseAlertAction("Delete");
    EXPECT_FALSE(detail->emptyView.lock()->isHidden());
    EXPECT_EQ(storedDocument(), nlohmann::json::parse(R"({"collections":[{"name":"Cars","videos":[]}]})"));
}

TEST_F(CollectionPicker, theSamePostChosenTwiceIsStoredTwiceAtTheEndOfItsCollection)
{
    const VideoModel earlier { "", "https://www.example.com/@other/video/7000000000000000009" };
    store({ { "Cars", { earlier } }, { "Bikes", {} } });
    // Two visits choose the same row with the same post, so "Cars" gains the post twice after the
    // earlier one.
    for (int visit = 0; visit < 2; ++visit) {
        auto picker = presentPicker(video);
        ASSERT_TRUE(picker);
        choose(picker, 0, "Cars");
    }
    auto picker = presentPicker(video);
    createCollection("Cars");
    // A second "Cars" is created as a new collection with no posts, shown as the last row.
    EXPECT_EQ(rowsOf(*picker->tableView.lock()).back(), (ShownRow { "Cars", "0 posts", "collection-thumbnail" }));
    EXPECT_EQ(picker->collections.size(), 3u) << "a second collection of the same name is appended";
    const std::vector<VideoModel> cars { earlier, video, video };
    // Posts are appended in the order they were chosen: earlier, then video twice.
    ASSERT_EQ(picker->collections[0].videos, cars);
    EXPECT_TRUE(picker->collections[1].videos.empty());
}

TEST_F(CollectionPicker, closingItWithoutChoosingAddsNothing)
{
    store({ { "Cars", {} } });
    const std::string before = storedBytes();
    auto picker = presentPicker(video);
    // Swiping the picker down closes it without a choice; the stored bytes are compared with the
    // copy taken before it opened.
    ASSERT_TRUE(driver->swipeDownToDismiss(picker)) << driver->lastError();
    driver->advance(1);
    EXPECT_FALSE(presenter->presentedViewController());
    EXPECT_EQ(storedBytes(), before);
}

TEST_F(CollectionPicker, anUnreadableStoredListIsLeftAloneWhileTheUserOnlyLooks)
{
    // A collection with no videos field cannot be read, so the picker shows its empty view and
    // only looking must not rewrite the bytes.
    const std::string unreadable = R"({"collections":[{"name":"Cars"}]})";
    storeBytes(unreadable);
    auto picker = presentPicker(video);
    EXPECT_FALSE(picker->emptyView.lock()->isHidden());
    ASSERT_TRUE(driver->swipeDownToDismiss(picker)) << driver->lastError();
    driver->advance(1);
    EXPECT_EQ(storedBytes(), unreadable);
}

// The picker read the list when it opened; the post goes into the stored list as it is when the person
// chooses, into the collection of the chosen row's name.
TEST_F(CollectionPicker, aChoiceKeepsWhatAnotherScreenStoredSinceThePickerOpened)
{
    const VideoModel other { jpegThumbnail(), "https://www.example.com/@someone/video/7000000000000000009" };
    struct Case {
        const char* what;
        std::vector<CollectionModel> storedMeanwhile;
        std::vector<CollectionModel> expected;
        bool added;
    };
    // Food is row 1 when the picker opens. In the second case Food has become the first stored
    // collection and still receives the post. In the third Food is gone, so nothing is added.
    const Case cases[] = {
        { "a post bookmarked into another collection", { { "Cars", { other } }, { "Food", {} } },
            { { "Cars", { other } }, { "Food", { video } } }, true },
        { "the collection before it deleted", { { "Food", {} } }, { { "Food", { video } } }, true },
        { "the chosen collection deleted", { { "Cars", {} } }, { { "Cars", {} } }, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case starts again from Cars and Food, stored before the picker opens; the second
        // store then changes the list behind it.
        store({ { "Cars", {} }, { "Food", {} } });
        auto picker = presentPicker(video);
        ASSERT_TRUE(picker);
        store(c.storedMeanwhile);
        if (c.added) {
            choose(picker, 1, "Food");
        } else {
            ASSERT_TRUE(driver->selectRow(picker->tableView.lock(), IndexPath::forRow(1))) << driver->lastError();
            driver->advance(1);
            // With nothing added there is no popup, and the picker reloads to show the current
            // stored list.
            EXPECT_FALSE(presentedPopup()) << "nothing was added";
            EXPECT_EQ(rowsOf(*picker->tableView.lock()),
                (std::vector<ShownRow> { { "Cars", "0 posts", "collection-thumbnail" } }));
            // No popup closes the picker in this case, so the test dismisses it and settles before
            // the next case.
            picker->dismiss(false);
            driver->settle();
        }
        // Builds the expected document from the case's models in the same shape the app stores:
        // name, then videos with thumbnail and url.
        std::vector<nlohmann::json> expected;
        for (const auto& collection : c.expected) {
            nlohmann::json videos = nlohmann::json::array();
            for (const auto& post : collection.videos)
                videos.push_back({ { "thumbnail", post.thumbnail }, { "url", post.url } });
            expected.push_back({ { "name", collection.name }, { "videos", videos } });
        }
        EXPECT_EQ(storedDocument(), (nlohmann::json { { "collections", expected } }));
    }
}

} // namespace
