/*
 * Drives the carousel post screen through the test driver: paging by swipes, the counter label and
 * page control, leaving and coming back, and saving the page on screen or every page, then checks
 * the library files against the sample media and the stored history. The fixture finds the cell
 * for an item and waits until its image is no longer the placeholder, so checks run only once a
 * page has loaded. A parameterised test covers posts whose image list is absent, empty or holds
 * one entry, and a last test feeds a page address that is no web address.
 */
#include "platform/ui/CAGradientLayer.h"
#include "platform/ui/UICollectionView.h"
#include "platform/ui/UIPageControl.h"
#include "screens/carousel/CarouselDetailVC.h"
#include "screens/carousel/PostDetailCell.h"
#include "screens/post/SavedPostHistory.h"
#include "tests/screens_post/PostScreenFixture.h"
#include "uikit/TodayDateString.h"

#include <algorithm>

namespace {
namespace fixtures = devbackend::fixtures;

class CarouselDetailTest : public PostScreenFixture {
protected:
    // Null when the collection view has no cell for the item or the cell is not a PostDetailCell,
    // so callers must check before reading the image.
    std::shared_ptr<platform::UIImage> pageImage(CarouselDetailVC& screen, std::size_t item)
    {
        auto cell = std::dynamic_pointer_cast<PostDetailCell>(
            screen.collectionView.lock()->cellForItem(platform::IndexPath::forItem(item)));
        return cell ? cell->imgView.lock()->image() : nullptr;
    }
    // True once the page has an image whose asset name is not "placeholder", i.e. the served
    // picture arrived; 20 is the limit handed to runUntil.
    bool waitForPage(CarouselDetailVC& screen, std::size_t item)
    {
        return driver->runUntil(
            [&] {
                auto image = pageImage(screen, item);
                return image && image->assetName() != "placeholder";
            },
            20);
    }
};

TEST_F(CarouselDetailTest, PagesThenSavesTheImageOnScreenThenAllWithTheirPositions)
{
    const std::string link = postLink(fixtures::photoPostId, "photo");
    auto screen = std::dynamic_pointer_cast<CarouselDetailVC>(find(link));
    ASSERT_TRUE(screen) << driver->dump();
    EXPECT_EQ(labelText(screen->lblTitle), "Preview");
    EXPECT_EQ(labelText(screen->lblUsername), "alice");
    // The counter is one-based position over count: the first of three pages reads 1/3.
    EXPECT_EQ(labelText(screen->lblTopCountInfo), "1/3");
    EXPECT_EQ(screen->pageControl.lock()->numberOfPages(), 3);
    EXPECT_FALSE(screen->btnSaveAll.lock()->isHidden());
    EXPECT_EQ(screen->btnSaveAll.lock()->currentTitle(), "Save All");
    // Save All shows a title and no image.
    EXPECT_FALSE(screen->btnSaveAll.lock()->currentImage());
    ASSERT_TRUE(waitForPage(*screen, 0));

    auto pages = screen->collectionView.lock();
    ASSERT_TRUE(driver->swipePage(pages, true)) << driver->lastError();
    EXPECT_EQ(labelText(screen->lblTopCountInfo), "2/3");
    EXPECT_EQ(screen->pageControl.lock()->currentPage(), 1);
    // From page 2 a forward swipe reaches 3/3 and the backward one returns to 2/3, so the counter
    // must read 2/3 again.
    ASSERT_TRUE(driver->swipePage(pages, true)) << driver->lastError();
    ASSERT_TRUE(driver->swipePage(pages, false)) << driver->lastError();
    EXPECT_EQ(labelText(screen->lblTopCountInfo), "2/3");
    ASSERT_TRUE(waitForPage(*screen, 1));
    // Away and back: the texts and the gradient come again, the page stays.
    navigation->pushViewController(std::make_shared<BaseVC>(), false);
    // Settling after both the push and the pop lets each transition finish before the labels are
    // read.
    driver->settle();
    navigation->popViewController(false);
    driver->settle();
    EXPECT_EQ(labelText(screen->lblTopCountInfo), "2/3");
    // Counts gradient layers among the Save All button's sublayers; the count must still be two
    // after the screen has appeared a second time.
    std::size_t gradients = 0;
    for (const auto& layer : screen->btnSaveAll.lock()->layer()->sublayers())
        gradients += std::dynamic_pointer_cast<platform::CAGradientLayer>(layer) != nullptr;
    EXPECT_EQ(gradients, 2u);

    // Save takes only the page on screen, the second, so the single library file must hold
    // photo-2.jpg's bytes.
    tapOutlet(*screen, "btnSave");
    ASSERT_TRUE(waitForPopup("Completed"));
    EXPECT_EQ(popup(), (Shown { "Completed", "Photo is saved!", { "OK" } }));
    auto items = libraryItems();
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(readFile(libraryFolder() / items[0]), sampleMedia("photo-2.jpg"));
    // The entry holds the post id, author, today's date text, the post link and the stored text of
    // the picture on screen.
    const HistoryModel entry { std::string(fixtures::photoPostId), "alice", todayDateString(), link,
        storedPictureText(pageImage(*screen, 1)) };
    ASSERT_EQ(storedHistory(), std::vector<HistoryModel> { entry });
    tapPopupButton("OK");

    tapOutlet(*screen, "btnSaveAll");
    // Written before the first image has arrived, with the page on screen as its picture.
    EXPECT_EQ(storedHistory(), std::vector<HistoryModel> { entry });
    // Collects the popup texts seen while waiting, so each of the three progress messages can be
    // checked afterwards.
    std::vector<std::string> seen;
    ASSERT_TRUE(waitForPopup("Completed", &seen));
    EXPECT_EQ(popup(), (Shown { "Completed", "All posts are saved!", { "OK" } }));
    for (const char* prefix : { "1/3 - ", "2/3 - ", "3/3 - " })
        EXPECT_TRUE(
            std::any_of(seen.begin(), seen.end(), [&](const std::string& text) { return text.starts_with(prefix); }))
            << "no progress of " << prefix;
    // The library now holds the earlier single save plus all three pages, so photo-2.jpg appears
    // twice; both lists are sorted because file names need not follow page order.
    std::vector<std::string> saved,
        served { sampleMedia("photo-1.jpg"), sampleMedia("photo-2.jpg"), sampleMedia("photo-2.jpg"),
            sampleMedia("photo-3.jpg") };
    for (const auto& item : libraryItems())
        saved.push_back(readFile(libraryFolder() / item));
    std::sort(saved.begin(), saved.end());
    std::sort(served.begin(), served.end());
    EXPECT_EQ(saved, served);
}

// One row: the test's name suffix and the post's image list, where nullopt stands for a post with
// no list at all.
struct FewImages {
    const char* name;
    std::optional<std::vector<std::string>> images;
};
void PrintTo(const FewImages& row, std::ostream* out) { *out << row.name; }

class PostsWithFewImages : public CarouselDetailTest, public testing::WithParamInterface<FewImages> { };

TEST_P(PostsWithFewImages, HideTheCounterAndSaveAllAndSaveOnlyAnImageThatExists)
{
    auto images = GetParam().images;
    if (images)
        for (auto& image : *images)
            image = env.primary.mediaURL(image);
    auto screen = openFromFeed<CarouselDetailVC>([&](CarouselDetailVC& screen) {
        PostDetail post;
        post.id = "7300000000000000099";
        post.username = "bob";
        post.images = images;
        screen.postDetail = post;
        screen.postUrl = postLink("7300000000000000099", "photo");
    });
    ASSERT_TRUE(screen);
    // With at most one image there is nothing to page through, so counter, page control and Save
    // All are hidden while Save stays.
    EXPECT_TRUE(screen->pageControl.lock()->isHidden());
    EXPECT_TRUE(screen->lblTopCountInfo.lock()->isHidden());
    EXPECT_TRUE(screen->btnSaveAll.lock()->isHidden());
    EXPECT_FALSE(screen->btnSave.lock()->isHidden());

    tapOutlet(*screen, "btnSave");
    // Only the one-image row has something to save.
    const bool hasImage = images && !images->empty();
    if (hasImage) {
        ASSERT_TRUE(waitForPopup("Completed"));
        EXPECT_EQ(libraryItems().size(), 1u);
        EXPECT_EQ(storedHistory().size(), 1u);
    } else {
        // Advancing and settling gives any late popup, write or history entry the chance to appear
        // before checking that none did.
        driver->advance(1);
        driver->settle();
        EXPECT_EQ(popup(), std::nullopt);
        EXPECT_TRUE(storedHistory().empty());
        EXPECT_TRUE(libraryItems().empty());
    }
}

INSTANTIATE_TEST_SUITE_P(CarouselDetail, PostsWithFewImages,
    testing::Values(FewImages { "noList", std::nullopt }, FewImages { "empty", std::vector<std::string> {} },
        FewImages { "one", std::vector<std::string> { "photo-3.jpg" } }),
    [](const testing::TestParamInfo<FewImages>& info) { return std::string(info.param.name); });

// A page address that is no web address is neither shown nor fetched: the page keeps its placeholder and the
// save ends in the flow's error, with nothing in the library.
TEST_F(CarouselDetailTest, APageThatIsNoWebAddressStaysAPlaceholderAndIsNotSaved)
{
    auto screen = openFromFeed<CarouselDetailVC>([&](CarouselDetailVC& screen) {
        PostDetail post;
        post.id = "7300000000000000098";
        post.images = std::vector<std::string> { "file:///etc/hostname" };
        screen.postDetail = post;
        screen.postUrl = "https://www.tiktok.com/t/photo";
    });
    ASSERT_TRUE(screen);
    // Advancing and settling gives the page time to load before checking that it still shows the
    // placeholder.
    driver->advance(1);
    driver->settle();
    auto page = pageImage(*screen, 0);
    ASSERT_TRUE(page);
    EXPECT_EQ(page->assetName(), "placeholder");
    tapOutlet(*screen, "btnSave");
    ASSERT_TRUE(waitForPopup("Download Error"));
    EXPECT_TRUE(libraryItems().empty());
    // Neither Documents nor the temporary folder keeps a leftover file from the failed save.
    EXPECT_TRUE(workingFoldersEmpty());
}

} // namespace
