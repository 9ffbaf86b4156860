/*
 * Drives the collection detail screen through CollectionsFixture. Each test stores a list of named
 * collections, opens one from the second tab, works its grid, item sheet and options sheet through
 * the driver, and then checks both the screen and the stored document. Calling store() after
 * openCollection() changes the list under a screen that has already read it, which is how the last
 * test stands for another tab's bookmark. The download tests add the fake backend, the network
 * switch and waitUntilSettled, so they can show whether a home request went out.
 */
#include "data/StatusBase.h"
#include "devbackend/DefaultCatalogue.h"
#include "devbackend/Endpoint.h"
#include "platform/ui/UIAlertController.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UINavigationController.h"
#include "screens/collections/CollectionDetailVC.h"
#include "screens/collections/CollectionsVC.h"
#include "screens/feeds/VideoCVC.h"
#include "screens/post/VideoDetailVC.h"
#include "tests/collections/CollectionsFixture.h"
#include "tests/support/SettledWait.h"

using namespace platform;

namespace {

// The helpers build posts, tap grid items and read back what the screen and the store hold, so
// each test body only states a case and its outcome.
class CollectionDetail : public CollectionsFixture {
protected:
    // Links differ by the suffix 10 + number, so post(1) ends in "11" and post(9999) ends in
    // "10009". Every post a test makes has its own url, and url is the key the delete test relies
    // on.
    static VideoModel post(int number, const std::string& thumbnail = jpegThumbnail())
    {
        return { thumbnail, "https://www.example.com/@someone/video/70000000000000000" + std::to_string(10 + number) };
    }

    // The driver's clock advances by one after the selection so the item sheet the tap presents is
    // up before the caller looks for it. A failed selection ends only this helper, and the test
    // goes on.
    void tapItem(const std::shared_ptr<CollectionDetailVC>& detail, std::size_t item)
    {
        ASSERT_TRUE(driver->selectItem(detail->collectionView.lock(), IndexPath::forItem(item))) << driver->lastError();
        driver->advance(1);
    }

    // The urls of the shown collection's posts as stored now.
    std::vector<std::string> storedUrls(std::size_t collection) const
    {
        std::vector<std::string> urls;
        // The document is read afresh on each call, so the result reflects any change made since
        // the screen opened.
        const auto document = storedDocument();
        for (const auto& video : document["collections"][collection]["videos"])
            urls.push_back(video["url"]);
        return urls;
    }

    std::shared_ptr<VideoDetailVC> openedPost() const
    {
        // Null whenever the top of the second tab's stack is not a post detail, which lets
        // runUntil poll it until the download has pushed one.
        return std::dynamic_pointer_cast<VideoDetailVC>(tabNavigation(1)->viewControllers().back());
    }

    // Gives "(none)" for a cell that is not a VideoCVC or has no image, and "picture" for an image
    // with no asset name, which is one decoded from stored data. Otherwise it gives the asset's
    // name, such as the fallback "collection-thumbnail".
    static std::string imageOf(const std::shared_ptr<UICollectionViewCell>& cell)
    {
        auto item = std::dynamic_pointer_cast<VideoCVC>(cell);
        auto image = item ? item->imgView.lock()->image() : nullptr;
        return !image ? "(none)" : image->assetName().empty() ? "picture" : image->assetName();
    }
};

TEST_F(CollectionDetail, showsTheGridOfStoredPicturesUnderTheCollectionsName)
{
    // The first collection only shifts Cars to index 1. The second and third thumbnails are
    // expected to fall back to the named asset, while the first and fourth decode to a picture.
    store({ { "Other", {} }, { "Cars", { post(1), post(2, "not base64"), post(3, "aGVsbG8="), post(4) } } });
    auto detail = openCollection(1);
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->lblTitle.lock()->text(), "Cars");
    EXPECT_TRUE(detail->emptyView.lock()->isHidden());
    auto grid = detail->collectionView.lock();
    EXPECT_FALSE(grid->isHidden());
    ASSERT_EQ(grid->numberOfItemsInSection(0), 4u);
    const std::vector<std::string> expected { "picture", "collection-thumbnail", "collection-thumbnail", "picture" };
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(imageOf(grid->cellForItem(IndexPath::forItem(i))), expected[i]) << "item " << i;
    // The width and height are exact layout values for one item.
    auto size = grid->frameForItem(IndexPath::forItem(0)).size;
    EXPECT_DOUBLE_EQ(size.width, 123);
    EXPECT_NEAR(size.height, 164.328, 1e-9);
    // Item 3 starts a new row exactly 3 points below the bottom of item 0, so a row holds items 0
    // to 2.
    EXPECT_EQ(grid->frameForItem(IndexPath::forItem(3)).origin.y, grid->frameForItem(IndexPath::forItem(0)).maxY() + 3)
        << "three items a line";
}

TEST_F(CollectionDetail, anEmptyCollectionShowsTheEmptyText)
{
    store({ { "Nothing yet", {} } });
    auto detail = openCollection(0);
    EXPECT_EQ(detail->lblTitle.lock()->text(), "Nothing yet");
    EXPECT_EQ(detail->lblEmptyText.lock()->text(), "You haven't bookmarked yet!");
    EXPECT_FALSE(detail->emptyView.lock()->isHidden());
    EXPECT_TRUE(detail->collectionView.lock()->isHidden());
}

TEST_F(CollectionDetail, theItemSheetOffersDownloadOnlyInFullMode)
{
    struct Case {
        const char* mode;
        std::optional<bool> isR;
        std::vector<std::string> actions;
    };
    // appStatus.isR decides the sheet. An unknown status and true both leave Download out, and
    // only false adds it between Cancel and Open on TikTok.
    const Case cases[] = {
        { "no status yet", std::nullopt, { "Cancel", "Open on TikTok", "Delete" } },
        { "bookmark-only", true, { "Cancel", "Open on TikTok", "Delete" } },
        { "full", false, { "Cancel", "Download", "Open on TikTok", "Delete" } },
    };
    store({ { "Cars", { post(1) } } });
    auto detail = openCollection(0);
    // The cases share one screen. Each round ends on Cancel, so the next tap opens a fresh sheet,
    // and the single stored post is checked afterwards to show that no round changed it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        appStatus.isR = c.isR;
        tapItem(detail, 0);
        auto sheet = driver->alert();
        ASSERT_TRUE(sheet);
        EXPECT_EQ(sheet->preferredStyle(), UIAlertController::Style::actionSheet);
        EXPECT_FALSE(sheet->alertTitle());
        EXPECT_EQ(alertActionTitles(), c.actions);
        EXPECT_EQ(sheet->actionTitled("Delete")->style(), UIAlertAction::Style::destructive);
        chooseAlertAction("Cancel");
    }
    EXPECT_EQ(storedUrls(0).size(), 1u);
}

// However a sheet's actions were added, its cancel action is drawn last, apart from the others.
TEST_F(CollectionDetail, bothSheetsDrawTheirCancelActionLastApartFromTheOthers)
{
    store({ { "Cars", { post(1) } } });
    auto detail = openCollection(0);
    // Collects the sheet's buttons with their frames in window coordinates, sorted from top to
    // bottom, so the order checked is the drawn one rather than the order the actions were added
    // in.
    auto drawnOrder = [&] {
        auto sheet = driver->alert();
        EXPECT_TRUE(sheet);
        std::vector<std::pair<CGRect, std::string>> buttons;
        for (const auto& v : sheet ? sheet->view()->subviews() : std::vector<std::shared_ptr<UIView>> {})
            if (auto button = std::dynamic_pointer_cast<UIButton>(v))
                buttons.push_back({ button->convertRectToView(button->bounds(), nullptr), button->visibleText() });
        std::sort(buttons.begin(), buttons.end(), [](auto& a, auto& b) { return a.first.minY() < b.first.minY(); });
        return buttons;
    };
    // With isR true the item sheet holds Cancel, Open on TikTok and Delete. It is cancelled and
    // given time to close before the options sheet is opened.
    appStatus.isR = true;
    tapItem(detail, 0);
    auto item = drawnOrder();
    chooseAlertAction("Cancel");
    driver->advance(1);
    ASSERT_TRUE(driver->tap(driver->buttonSending("btnDetailsAct:"))) << driver->lastError();
    driver->advance(1);
    auto options = drawnOrder();
    for (const auto& [name, buttons] : { std::pair { "item", item }, std::pair { "options", options } }) {
        SCOPED_TRACE(name);
        ASSERT_GE(buttons.size(), 2u);
        EXPECT_EQ(buttons.back().second, "Cancel");
        // The cancel button must lie at least 8 points below the bottom of the button drawn just
        // above it.
        EXPECT_GE(buttons.back().first.minY(), buttons[buttons.size() - 2].first.maxY() + 8);
    }
}

TEST_F(CollectionDetail, openOnTikTokHandsTheLinkToTheSystem)
{
    // The second item has an empty thumbnail and a url that is not a link. Its Open on TikTok must
    // reach no opener.
    store({ { "Cars", { post(1), { "", "not a link" } } } });
    auto detail = openCollection(0);
    tapItem(detail, 0);
    chooseAlertAction("Open on TikTok");
    tapItem(detail, 1);
    chooseAlertAction("Open on TikTok");
    EXPECT_EQ(opener.opened(), (std::vector<std::string> { post(1).url })) << "a text that forms no URL opens nothing";
}

TEST_F(CollectionDetail, deleteInTheItemSheetRemovesThePostAtOnce)
{
    store({ { "Other", { post(9) } }, { "Cars", { post(1), post(2), post(3) } } });
    auto detail = openCollection(1);
    // Item 1 is post 2. Deleting it must leave the other collection's post 9 alone.
    tapItem(detail, 1);
    chooseAlertAction("Delete");
    EXPECT_FALSE(driver->alert()) << "no question is asked";
    EXPECT_EQ(storedUrls(1), (std::vector<std::string> { post(1).url, post(3).url }));
    EXPECT_EQ(storedUrls(0), (std::vector<std::string> { post(9).url }));
    EXPECT_EQ(detail->collectionView.lock()->numberOfItemsInSection(0), 2u);

    // Each round deletes whatever is now item 0, so two rounds empty the collection. The screen
    // then swaps the grid for the empty view and keeps the title.
    for (int left = 2; left > 0; --left) {
        tapItem(detail, 0);
        chooseAlertAction("Delete");
    }
    EXPECT_TRUE(storedUrls(1).empty());
    EXPECT_TRUE(detail->collectionView.lock()->isHidden());
    EXPECT_FALSE(detail->emptyView.lock()->isHidden());
    EXPECT_EQ(detail->lblTitle.lock()->text(), "Cars");
}

TEST_F(CollectionDetail, renameFollowsTheNameRulesAndKeepsThePostsAndThePlace)
{
    store({ { "First", {} }, { "Cars", { post(1), post(2) } }, { "Last", {} } });
    auto detail = openCollection(1);
    // 24 characters, the longest name the field accepts.
    const std::string twentyFour = "Abcdefghijklmnopqrstuvwx";
    struct Case {
        const char* what;
        bool clearFirst;
        std::string typed;
        bool renameEnabled;
        std::string stored; // empty: cancelled
    };
    // The cases run in order on one screen, so each field starts with the name the previous round
    // stored, for example "  " before the 25-character case clears it.
    const Case cases[] = {
        { "the field starts with the current name", false, "", true, "Cars" },
        { "cleared", true, "", false, "" },
        { "spaces only", true, "  ", true, "  " },
        { "a 25th character is cut", true, twentyFour + "y", true, twentyFour },
        { "a new name", true, "Fast Cars", true, "Fast Cars" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Read before the sheet opens, because the rename field must start with the title shown at
        // that moment.
        const std::string before = detail->lblTitle.lock()->text().value_or("");
        tap(buttonSending("btnDetailsAct:"));
        EXPECT_EQ(alertActionTitles(), (std::vector<std::string> { "Rename", "Delete", "Cancel" }));
        chooseAlertAction("Rename");
        auto alert = driver->alert();
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->alertTitle(), "Rename Collection");
        EXPECT_EQ(alert->message(), "Enter collection name");
        EXPECT_EQ(alertActionTitles(), (std::vector<std::string> { "Cancel", "Rename" }));
        auto field = alertField();
        EXPECT_EQ(field->text(), before);
        // The placeholder is expected to stay "Cars" in every round, even after earlier rounds
        // changed the name.
        EXPECT_EQ(field->placeholder(), "Cars");
        // Action 1 is Rename, given the order Cancel then Rename. It starts enabled because the
        // field starts filled.
        EXPECT_TRUE(alert->actions()[1]->isEnabled());
        if (c.clearFirst) {
            ASSERT_TRUE(driver->clear(field)) << driver->lastError();
        }
        if (!c.typed.empty()) {
            ASSERT_TRUE(driver->type(field, c.typed)) << driver->lastError();
        }
        EXPECT_EQ(alert->actions()[1]->isEnabled(), c.renameEnabled);
        // The cleared case disables Rename, so Cancel is the only way out of it.
        if (c.stored.empty()) {
            chooseAlertAction("Cancel");
            continue;
        }
        chooseAlertAction("Rename");
        EXPECT_EQ(detail->lblTitle.lock()->text(), c.stored);
        EXPECT_EQ(storedDocument()["collections"][1]["name"], c.stored);
    }
    // Renaming changes only index 1: the neighbours keep their names and Cars keeps both posts in
    // order.
    const auto names = storedDocument()["collections"];
    EXPECT_EQ(names[0]["name"], "First");
    EXPECT_EQ(names[2]["name"], "Last");
    EXPECT_EQ(storedUrls(1), (std::vector<std::string> { post(1).url, post(2).url }));
}

TEST_F(CollectionDetail, aRenameLeavesAStoredListThatBecameUnreadableAsItIs)
{
    store({ { "Cars", { post(1) } } });
    auto detail = openCollection(0);
    // Stored after the screen opened, this list has a video entry with only a url. The test
    // expects the rename to leave these bytes untouched and the screen to show an empty title.
    const std::string unreadable = R"({"collections":[{"name":"Cars","videos":[{"url":"x"}]}]})";
    storeBytes(unreadable);
    tap(buttonSending("btnDetailsAct:"));
    chooseAlertAction("Rename");
    ASSERT_TRUE(driver->type(alertField(), " and Bikes")) << driver->lastError();
    chooseAlertAction("Rename");
    EXPECT_EQ(storedBytes(), unreadable);
    EXPECT_EQ(detail->lblTitle.lock()->text(), "") << "the screen shows what it could read: nothing";
    EXPECT_FALSE(detail->emptyView.lock()->isHidden());
}

TEST_F(CollectionDetail, deletingTheCollectionAsksFirstThenReturnsToTheShorterList)
{
    store({ { "Cars", { post(1) } }, { "Bikes", {} } });
    auto detail = openCollection(0);
    // Kept so the Cancel branch can be checked byte for byte against the store.
    const std::string before = storedBytes();
    const ShownPopup question { "Delete Collection", "Do you want to delete the collection?", { "Delete", "Cancel" } };

    tap(buttonSending("btnDetailsAct:"));
    chooseAlertAction("Delete");
    EXPECT_EQ(presentedPopup(), question);
    tapPopupButton("Cancel");
    EXPECT_EQ(storedBytes(), before);
    EXPECT_EQ(tabNavigation(1)->viewControllers().back(), detail);

    tap(buttonSending("btnDetailsAct:"));
    chooseAlertAction("Delete");
    EXPECT_EQ(presentedPopup(), question);
    tapPopupButton("Delete");
    // Only Bikes is left, stored with an empty videos array, and the tab below the popped detail
    // lists it with "0 posts".
    EXPECT_EQ(storedDocument(), nlohmann::json::parse(R"({"collections":[{"name":"Bikes","videos":[]}]})"));
    auto tab = std::dynamic_pointer_cast<CollectionsVC>(tabNavigation(1)->viewControllers().back());
    ASSERT_TRUE(tab) << "the detail is popped";
    EXPECT_EQ(
        rowsOf(*tab->tableView.lock()), (std::vector<ShownRow> { { "Bikes", "0 posts", "collection-thumbnail" } }));
}

TEST_F(CollectionDetail, theBackButtonReturnsToTheTab)
{
    store({ { "Cars", {} } });
    auto detail = openCollection(0);
    tap(buttonSending("btnBackAct:"));
    EXPECT_EQ(tabNavigation(1)->viewControllers().size(), 1u);
}

TEST_F(CollectionDetail, downloadResolvesTheLinkAndOpensThePostsDetail)
{
    appStatus.isR = false;
    // The link points at the fake backend's fixture video, so the download resolves without the
    // real service.
    const std::string link = env.primary.url("/tiktok/@alice/video/" + std::string(devbackend::fixtures::videoPostId));
    store({ { "Cars", { post(1), { jpegThumbnail(), link } } } });
    auto detail = openCollection(0);
    tapItem(detail, 1);
    chooseAlertAction("Download");
    // runUntil waits up to 20 units for the post detail to be pushed, and the dump shows the
    // screen if it never is.
    ASSERT_TRUE(driver->runUntil([&] { return openedPost() != nullptr; }, 20)) << driver->dump();
    driver->advance(1);
    EXPECT_EQ(openedPost()->postUrl, link);
    const auto sent = env.primary.requests(devbackend::Endpoint::home);
    ASSERT_EQ(sent.size(), 1u);
    // Exactly one home request is sent, and its form carries the stored link as inputText.
    EXPECT_EQ(sent.front().form.value("inputText"), link);

    // Coming back reloads the grid from the stored list.
    ASSERT_TRUE(driver->swipeBack(tabNavigation(1))) << driver->lastError();
    driver->advance(1);
    EXPECT_EQ(tabNavigation(1)->viewControllers().back(), detail);
    EXPECT_EQ(detail->collectionView.lock()->numberOfItemsInSection(0), 2u);
}

TEST_F(CollectionDetail, downloadOfflineAsksToTryAgainAndGoesOnOnceConnected)
{
    appStatus.isR = false;
    const std::string link = env.primary.url("/tiktok/@alice/video/" + std::string(devbackend::fixtures::videoPostId));
    store({ { "Cars", { { jpegThumbnail(), link } } } });
    auto detail = openCollection(0);
    const ShownPopup offline { "Connection Error", "Please check your internet connection.",
        { "Try Again", "Cancel" } };
    // Offline before the first tap, so the very first Download already hits the connection check.
    network.setOffline();

    tapItem(detail, 0);
    chooseAlertAction("Download");
    EXPECT_EQ(presentedPopup(), offline);
    tapPopupButton("Cancel");
    EXPECT_FALSE(presentedPopup());

    tapItem(detail, 0);
    chooseAlertAction("Download");
    tapPopupButton("Try Again");
    // Try Again repeats the check rather than sending. waitUntilSettled then lets any request the
    // app would still send go out, which is what makes the empty request list meaningful.
    EXPECT_EQ(presentedPopup(), offline) << "still offline: the check is made again";
    ASSERT_TRUE(waitUntilSettled(env));
    EXPECT_TRUE(env.primary.requests(devbackend::Endpoint::home).empty());
    EXPECT_EQ(tabNavigation(1)->viewControllers().back(), detail);

    // Online, the popup still up from the last try now leads to the post detail and one home
    // request.
    network.setOnline();
    tapPopupButton("Try Again");
    ASSERT_TRUE(driver->runUntil([&] { return openedPost() != nullptr; }, 20)) << driver->dump();
    ASSERT_TRUE(waitUntilSettled(env));
    EXPECT_EQ(env.primary.requests(devbackend::Endpoint::home).size(), 1u);
}

TEST_F(CollectionDetail, tenThousandPostsDecodeOnlyTheItemsOnShow)
{
    const std::string picture = jpegThumbnail();
    std::vector<VideoModel> many;
    // Every third post has an empty thumbnail and should show the fallback asset. The rest share
    // one JPEG.
    for (int i = 0; i < 10'000; ++i)
        many.push_back(post(i, i % 3 == 0 ? "" : picture));
    store({ { "Huge", many } });
    auto detail = openCollection(0);
    auto grid = detail->collectionView.lock();
    ASSERT_EQ(grid->numberOfItemsInSection(0), 10'000u);
    ASSERT_TRUE(driver->scrollToItem(grid, IndexPath::forItem(9'999))) << driver->lastError();
    // Fewer than 40 cells after scrolling to the last of 10,000 items shows that cells are reused.
    EXPECT_LT(grid->cellsCreated(), 40u) << "items are reused, not made for every post";
    const auto shown = grid->indexPathsForVisibleItems();
    ASSERT_FALSE(shown.empty());
    for (const auto& indexPath : shown)
        EXPECT_EQ(imageOf(grid->cellForItem(indexPath)), indexPath.item() % 3 == 0 ? "collection-thumbnail" : "picture")
            << "item " << indexPath.item() << ": a reused cell keeps no other post's picture";

    // Deleting the last visible item, deep in the list, must still remove exactly one stored post.
    tapItem(detail, shown.back().item());
    chooseAlertAction("Delete");
    EXPECT_EQ(storedDocument()["collections"][0]["videos"].size(), 9'999u);
}

// Another tab may bookmark a post after this screen read the list: each change reads the stored list at that
// moment, finds the post by its link and the collection by its name, and leaves the rest as stored.
TEST_F(CollectionDetail, changesKeepWhatAnotherScreenStoredSinceTheGridWasRead)
{
    store({ { "Food", {} }, { "Cars", { post(1), post(2) } } });
    auto detail = openCollection(1);
    ASSERT_TRUE(detail);
    // A bookmark from the find tab, while this grid still shows two posts.
    store({ { "Food", { post(7) } }, { "Cars", { post(1), post(2), post(3) } } });

    // Item 0 is post 1. The store now also holds post 3 and Food's post 7, and both must survive
    // the delete.
    tapItem(detail, 0);
    chooseAlertAction("Delete");
    EXPECT_EQ(storedUrls(1), (std::vector<std::string> { post(2).url, post(3).url }));
    EXPECT_EQ(storedUrls(0), (std::vector<std::string> { post(7).url }));
    EXPECT_EQ(detail->collectionView.lock()->numberOfItemsInSection(0), 2u) << "the grid shows the stored list";

    // A post that has gone meanwhile: nothing is removed, the grid shows what is stored.
    store({ { "Food", { post(7) } }, { "Cars", { post(3) } } });
    // The grid shows [2, 3], so item 0 is post 2. It is no longer stored, so the delete removes
    // nothing and the grid reloads to the single stored post 3.
    tapItem(detail, 0); // still shows post 2
    chooseAlertAction("Delete");
    EXPECT_EQ(storedUrls(1), (std::vector<std::string> { post(3).url }));
    EXPECT_EQ(detail->collectionView.lock()->numberOfItemsInSection(0), 1u);

    // Post 4 added under the old name: the rename finds Cars by its name and must keep post 4.
    store({ { "Food", { post(7) } }, { "Cars", { post(3), post(4) } } });
    tap(buttonSending("btnDetailsAct:"));
    chooseAlertAction("Rename");
    ASSERT_TRUE(driver->clear(alertField())) << driver->lastError();
    ASSERT_TRUE(driver->type(alertField(), "Fast Cars")) << driver->lastError();
    chooseAlertAction("Rename");
    EXPECT_EQ(storedDocument()["collections"][1]["name"], "Fast Cars");
    EXPECT_EQ(storedUrls(1), (std::vector<std::string> { post(3).url, post(4).url }));

    // Food gains post 8 just before the collection is deleted. Fast Cars is found by name and
    // removed, and Food stays exactly as stored.
    store({ { "Food", { post(7), post(8) } }, { "Fast Cars", { post(3), post(4) } } });
    tap(buttonSending("btnDetailsAct:"));
    chooseAlertAction("Delete");
    tapPopupButton("Delete");
    EXPECT_EQ(storedDocument()["collections"].size(), 1u);
    EXPECT_EQ(storedUrls(0), (std::vector<std::string> { post(7).url, post(8).url }));
}

} // namespace
