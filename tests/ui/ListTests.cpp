/*
 * Exercises the table and collection views through small model objects and a UIDriver that shows a
 * controller, scrolls, swipes and taps. Rows and Pages each act as both data source and delegate.
 * They hold the model the views read back and append what the views tell them to an events list
 * that tests compare. TableScreen and GridScreen wire one of them into a view on a fresh
 * controller. Each test changes the model first and then tells the view, because an update is
 * checked against the counts the data source reports. The Lists fixture owns a TestLoop and resets
 * the shared application after each test.
 */
#include "tests/support/TestLoop.h"

#include "platform/ui/UIApplication.h"
#include "platform/ui/UICollectionView.h"
#include "platform/ui/UIDriver.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UITabBarController.h"
#include "platform/ui/UITableView.h"
#include "platform/ui/UIViewController.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

// Table model and delegate in one object. Each row's value becomes its cell's tag, so visibleTags
// reads back which model rows are on screen.
class Rows : public UITableViewDataSource, public UITableViewDelegate {
public:
    // Values for the rows. Tests edit this before telling the table, so the table's expected count
    // matches the data source.
    std::vector<int> rows;
    // Delegate calls in the order they arrived, as "select N" and "delete asked N".
    std::vector<std::string> events;
    std::size_t tableViewNumberOfRowsInSection(UITableView&, std::size_t) override { return rows.size(); }
    std::shared_ptr<UITableViewCell> tableViewCellForRowAtIndexPath(UITableView& table, const IndexPath& ip) override
    {
        // Reuses a free cell registered as "cell". The ten-thousand-row test relies on this to
        // keep the number of cells made close to the number on screen.
        auto cell = table.dequeueReusableCell("cell", ip);
        cell->setTag(rows[ip.row]);
        return cell;
    }
    // Fixed 80-point rows keep the tests' arithmetic exact: 10000 rows give a content height of
    // 800000.
    std::optional<double> tableViewHeightForRowAtIndexPath(UITableView&, const IndexPath&) override { return 80.0; }
    void tableViewDidSelectRowAtIndexPath(UITableView& table, const IndexPath& ip) override
    {
        events.push_back("select " + std::to_string(ip.row));
        // Deselecting at once leaves no selected row, which the swipe test checks with
        // indexPathForSelectedRow.
        table.deselectRow(ip, true);
    }
    std::shared_ptr<UISwipeActionsConfiguration> tableViewTrailingSwipeActionsConfigurationForRowAtIndexPath(
        UITableView&, const IndexPath& ip) override
    {
        // The handler captures the row it was built for and calls done(true). The swipe test
        // expects that call to close the open swipe and end editing.
        auto remove = UIContextualAction::make(UIContextualAction::Style::destructive, std::nullopt,
            [this, ip](UIContextualAction&, UIView&, UIContextualAction::Completion done) {
                events.push_back("delete asked " + std::to_string(ip.row));
                done(true);
            });
        // The test reads this colour back through the configuration that swipeRow returns.
        remove->backgroundColor = UIColor::rgb255(254, 44, 85);
        return UISwipeActionsConfiguration::make({ remove });
    }
};

// Builds a 375 x 812 table filled with 0..count-1, registers the cell class before setting the
// data source, and places the table in the controller's view. The screen holds the Rows object for
// the whole test.
struct TableScreen {
    std::shared_ptr<UIViewController> vc = std::make_shared<UIViewController>();
    std::shared_ptr<UITableView> table = std::make_shared<UITableView>();
    std::shared_ptr<Rows> rows = std::make_shared<Rows>();
    explicit TableScreen(int count)
    {
        for (int i = 0; i < count; ++i)
            rows->rows.push_back(i);
        table->setFrame({ 0, 0, 375, 812 });
        table->registerClass<UITableViewCell>("cell");
        table->setDataSource(rows);
        table->setDelegate(rows);
        vc->view()->addSubview(table);
    }
};

// Tags of the visible cells, in the order visibleCells gives them. Tests expect that order to
// follow the rows.
std::vector<int> visibleTags(const UITableView& table)
{
    std::vector<int> tags;
    for (auto& cell : table.visibleCells())
        tags.push_back(cell->tag());
    return tags;
}

class Lists : public ::testing::Test {
protected:
    void TearDown() override { UIApplication::shared().reset(); }
    TestLoop loop;
};

// 10000 rows of 80 points give 800000 points of content, but only the rows on show get cells.
TEST_F(Lists, TenThousandRowsMakeOnlyTheVisibleCellsAndReuseThemWhileScrolling)
{
    TableScreen screen(10000);
    auto driver = UIDriver::showing(screen.vc);
    // 812 points of 80-point rows: 11 rows are (partly) on show.
    EXPECT_EQ(screen.table->visibleCells().size(), 11u);
    // Exactly one cell is made per visible row before any scrolling.
    EXPECT_EQ(screen.table->cellsCreated(), 11u);
    EXPECT_EQ(screen.table->contentSize().height, 800000);

    // At the bottom the offset is the content height minus the view height: 800000 - 812 = 799188.
    ASSERT_TRUE(driver.scrollToBottom(screen.table)) << driver.lastError();
    EXPECT_EQ(screen.table->contentOffset().y, 800000 - 812);
    // Scrolling may make at most two cells beyond the eleven on show; every other row reuses a
    // cell.
    EXPECT_LE(screen.table->cellsCreated(), 13u);
    auto tags = visibleTags(*screen.table);
    ASSERT_FALSE(tags.empty());
    // Reused cells take the new row's tag, so the last one on show is row 9999.
    EXPECT_EQ(tags.back(), 9999);
    // Reuse must leave each visible cell as a direct subview of the table.
    for (auto& cell : screen.table->visibleCells())
        EXPECT_EQ(cell->superview(), screen.table);
}

TEST_F(Lists, AListUnderTheTabBarClipsAndScrollsItsLastRowClearOfTheBar)
{
    TableScreen screen(30);
    auto tabs = std::make_shared<UITabBarController>();
    tabs->setViewControllers({ screen.vc }, false);
    auto driver = UIDriver::showing(tabs);
    EXPECT_TRUE(screen.table->clipsToBounds());
    // Under a tab bar, automatic adjustment adds the bar's height to the bottom inset.
    EXPECT_EQ(screen.table->adjustedContentInset().bottom, UITabBar::height);
    ASSERT_TRUE(driver.scrollToBottom(screen.table)) << driver.lastError();
    // Row 29 ends at 30 * 80 = 2400. At the bottom it must sit the bar's height above the
    // 812-point screen, so the offset is 2400 - 812 + bar height.
    const CGRect last = screen.table->rectForRow({ 0, 29 });
    EXPECT_EQ(last.maxY() - screen.table->contentOffset().y, 812 - UITabBar::height);

    // A list that opts out, or a hidden bar, keeps its end at its own bottom.
    screen.table->setContentInsetAdjustmentBehavior(UIScrollView::ContentInsetAdjustmentBehavior::never);
    // With adjustment off, the furthest offset is 2400 - 812 = 1588, which puts the end at the
    // view's own bottom.
    EXPECT_EQ(screen.table->maximumContentOffset().y, 30 * 80 - 812);
    screen.table->setContentInsetAdjustmentBehavior(UIScrollView::ContentInsetAdjustmentBehavior::automatic);
    // Hiding the bar removes the added inset even with automatic adjustment back on.
    tabs->tabBar()->setHidden(true);
    EXPECT_EQ(screen.table->adjustedContentInset().bottom, 0);
}

TEST_F(Lists, DeletingARowWithAnimationUpdatesTheDataAndTheVisibleCells)
{
    TableScreen screen(5);
    auto driver = UIDriver::showing(screen.vc);
    EXPECT_EQ(visibleTags(*screen.table), (std::vector<int> { 0, 1, 2, 3, 4 }));
    // The model loses row 1 before the table is told, so deleteRows sees 4 rows in the data
    // source, matching 5 - 1.
    screen.rows->rows.erase(screen.rows->rows.begin() + 1);
    screen.table->deleteRows({ { 0, 1 } }, UITableView::RowAnimation::automatic);
    EXPECT_EQ(visibleTags(*screen.table), (std::vector<int> { 0, 2, 3, 4 }));
    // The cell now at index 1 holds the old row 2 and has moved up to y = 80.
    EXPECT_EQ(screen.table->cellForRow({ 0, 1 })->frame().minY(), 80);
    EXPECT_EQ(screen.table->numberOfRowsInSection(0), 4u);

    // An update that does not match the data source falls back to a full reload instead of corrupting.
    screen.rows->rows.erase(screen.rows->rows.begin());
    // The model now has 3 rows but the table is told of an insert, which would give 4 + 1 = 5. The
    // counts disagree, so the table reloads everything and shows 2, 3, 4.
    screen.table->insertRows({ { 0, 0 } }, UITableView::RowAnimation::automatic);
    EXPECT_EQ(visibleTags(*screen.table), (std::vector<int> { 2, 3, 4 }));
}

TEST_F(Lists, AReloadInsideABatchEndsTheBatchAndLaterChangesApplyAtOnce)
{
    TableScreen screen(3);
    auto driver = UIDriver::showing(screen.vc);
    bool completed = false;
    screen.table->performBatchUpdates(
        [&] {
            screen.rows->rows.push_back(3);
            // Calling reloadData inside the block ends the batch at once, so row 3 is already
            // visible at the next check.
            screen.table->reloadData();
            EXPECT_EQ(visibleTags(*screen.table), (std::vector<int> { 0, 1, 2, 3 }));
            screen.rows->rows.push_back(4);
            // Once the batch has ended, this insert is no longer batched and shows immediately.
            screen.table->insertRows({ { 0, 4 } }, UITableView::RowAnimation::automatic);
            EXPECT_EQ(visibleTags(*screen.table), (std::vector<int> { 0, 1, 2, 3, 4 }));
        },
        [&](bool) { completed = true; });
    EXPECT_EQ(visibleTags(*screen.table), (std::vector<int> { 0, 1, 2, 3, 4 }));
    // The completion still waits for the update animation's duration, even though the changes were
    // applied earlier.
    driver.advance(UITableView::updateAnimationDuration);
    EXPECT_TRUE(completed);
}

TEST_F(Lists, SwipeActionsReportCompletionAndCloseTheSwipeAndSelectionCallsTheDelegate)
{
    TableScreen screen(3);
    auto driver = UIDriver::showing(screen.vc);
    // swipeRow returns the configuration the delegate built, or null with lastError set.
    auto config = driver.swipeRow(screen.table, { 0, 2 });
    ASSERT_TRUE(config) << driver.lastError();
    // An open swipe counts as editing.
    EXPECT_TRUE(screen.table->isEditing());
    EXPECT_EQ(config->actions[0]->backgroundColor, UIColor::rgb255(254, 44, 85));
    // Tapping the action runs its handler. The handler's done(true) closes the swipe and clears
    // swipedRow.
    ASSERT_TRUE(driver.tapSwipeAction(screen.table, 0));
    EXPECT_FALSE(screen.table->isEditing());
    EXPECT_FALSE(screen.table->swipedRow());

    // A tap while a swipe is open closes it and selects nothing.
    driver.swipeRow(screen.table, { 0, 1 });
    // While row 1 is swiped, the first tap only closes the swipe and returns false; no select
    // event is recorded.
    EXPECT_FALSE(screen.table->userSelectRow({ 0, 0 }));
    ASSERT_TRUE(driver.selectRow(screen.table, { 0, 0 })) << driver.lastError();
    // Exactly one delete and one select reached the delegate, in that order.
    EXPECT_EQ(screen.rows->events, (std::vector<std::string> { "delete asked 2", "select 0" }));
    EXPECT_FALSE(screen.table->indexPathForSelectedRow());
    // Entering editing without animation and then leaving it with animation must both show on
    // isEditing at once.
    screen.table->setEditing(true, false);
    screen.table->setEditing(false, true);
    EXPECT_FALSE(screen.table->isEditing());
}

// Collection-view model and flow-layout delegate. It logs display events, and when a cell ends
// displaying it also logs the first visible item at that moment.
class Pages : public UICollectionViewDataSource, public UICollectionViewDelegateFlowLayout {
public:
    std::size_t count = 4;
    // Footer size for every section. A zero size collapses the footer so it leaves the view.
    CGSize footer { 375, 55 };
    std::function<CGSize(std::size_t row)> sizeOfRow; // none: three portrait tiles a row
    std::vector<std::string> events;
    std::size_t collectionViewNumberOfItemsInSection(UICollectionView&, std::size_t) override { return count; }
    std::shared_ptr<UICollectionViewCell> collectionViewCellForItemAtIndexPath(
        UICollectionView& cv, const IndexPath& ip) override
    {
        return cv.dequeueReusableCell("cell", ip);
    }
    std::shared_ptr<UICollectionReusableView> collectionViewViewForSupplementaryElementOfKindAtIndexPath(
        UICollectionView& cv, const std::string& kind, const IndexPath& ip) override
    {
        return cv.dequeueReusableSupplementaryView(kind, "footer", ip);
    }
    std::optional<CGSize> collectionViewLayoutSizeForItemAtIndexPath(
        UICollectionView& cv, UICollectionViewFlowLayout&, const IndexPath& ip) override
    {
        // A horizontal grid pages: each item fills the view's bounds, for example 375 x 400 in the
        // paging test.
        if (cv.collectionViewLayout()->scrollDirection == UICollectionViewFlowLayout::ScrollDirection::horizontal)
            return cv.bounds().size;
        if (sizeOfRow)
            return sizeOfRow(ip.row);
        // Three columns fit in 375 points with two 3-point gaps: (375 - 6) / 3 = 123 wide, and 123
        // / 125 * 167 ≈ 164.3 high.
        double w = (375.0 - 6) / 3;
        return CGSize { w, w / 125 * 167 };
    }
    std::optional<CGSize> collectionViewLayoutReferenceSizeForFooterInSection(
        UICollectionView&, UICollectionViewFlowLayout&, std::size_t) override
    {
        return footer;
    }
    void collectionViewWillDisplayCellForItemAtIndexPath(
        UICollectionView& cv, const std::shared_ptr<UICollectionViewCell>&, const IndexPath& ip) override
    {
        events.push_back("show " + std::to_string(ip.row));
    }
    void collectionViewDidEndDisplayingCellForItemAtIndexPath(
        UICollectionView& cv, const std::shared_ptr<UICollectionViewCell>&, const IndexPath& ip) override
    {
        // Reading the visible items at this point shows whether the next item was already on show
        // when this one left.
        auto visible = cv.indexPathsForVisibleItems();
        events.push_back("end " + std::to_string(ip.row) + " (visible "
            + (visible.empty() ? std::string("none") : std::to_string(visible.front().row)) + ")");
    }
    void collectionViewWillDisplaySupplementaryViewForElementKindAtIndexPath(UICollectionView&,
        const std::shared_ptr<UICollectionReusableView>&, const std::string&, const IndexPath&) override
    {
        events.push_back("footer shown");
    }
    void collectionViewDidEndDisplayingSupplementaryViewForElementOfKindAtIndexPath(UICollectionView&,
        const std::shared_ptr<UICollectionReusableView>&, const std::string&, const IndexPath&) override
    {
        events.push_back("footer gone");
    }
};

// Wires a Pages object into a collection view whose flow layout is set either for paging with no
// gaps or for the three-column grid with 3-point gaps. The cell class and footer factory are
// registered before the data source is set.
struct GridScreen {
    std::shared_ptr<UIViewController> vc = std::make_shared<UIViewController>();
    std::shared_ptr<UICollectionView> grid = std::make_shared<UICollectionView>();
    std::shared_ptr<Pages> pages = std::make_shared<Pages>();
    GridScreen(bool horizontal, CGRect frame)
    {
        auto layout = grid->collectionViewLayout();
        layout->scrollDirection = horizontal ? UICollectionViewFlowLayout::ScrollDirection::horizontal
                                             : UICollectionViewFlowLayout::ScrollDirection::vertical;
        // Paging needs zero spacing so that each page starts at a multiple of the view's width.
        layout->minimumLineSpacing = horizontal ? 0 : 3;
        layout->minimumInteritemSpacing = horizontal ? 0 : 3;
        grid->setFrame(frame);
        grid->registerClass<UICollectionViewCell>("cell");
        grid->registerSupplementaryFactory(UICollectionView::elementKindSectionFooter, "footer",
            [] { return std::make_shared<UICollectionReusableView>(); });
        grid->setDataSource(pages);
        grid->setDelegate(pages);
        vc->view()->addSubview(grid);
    }
};

TEST_F(Lists, PagingFollowsScrollingWithWillDisplayAndEndDisplaying)
{
    GridScreen screen(true, { 0, 100, 375, 400 });
    // A zero footer keeps footer events out of the expected list.
    screen.pages->footer = { 0, 0 };
    auto driver = UIDriver::showing(screen.vc);
    // When first shown, only item 0 is displayed, because it fills the view.
    EXPECT_EQ(screen.pages->events, (std::vector<std::string> { "show 0" }));
    screen.pages->events.clear();

    ASSERT_TRUE(driver.swipePage(screen.grid, true)) << driver.lastError();
    ASSERT_TRUE(driver.swipePage(screen.grid, true));
    // The next page comes into view before the one on show has left it.
    EXPECT_EQ(screen.pages->events,
        (std::vector<std::string> { "show 1", "end 0 (visible 1)", "show 2", "end 1 (visible 2)" }));
    // Two pages of 375 points each give an offset of 750.
    EXPECT_EQ(screen.grid->contentOffset().x, 750);
    ASSERT_EQ(screen.grid->visibleCells().size(), 1u);
    EXPECT_EQ(screen.grid->indexPathForCell(*screen.grid->visibleCells()[0]), (IndexPath { 0, 2 }));
    // After two swipes only two cells were ever made, because each departing page's cell is reused
    // for the next.
    EXPECT_EQ(screen.grid->cellsCreated(), 2u) << "pages reuse the cell that left";
}

TEST_F(Lists, GridOfThreeColumnsWithAFooterThatCollapsesAndBatchInserts)
{
    GridScreen screen(false, { 0, 0, 375, 812 });
    screen.pages->count = 20;
    auto driver = UIDriver::showing(screen.vc);
    const double w = (375.0 - 6) / 3, h = w / 125 * 167;
    // Item 1 sits one column plus one gap to the right: x = 123 + 3 = 126.
    EXPECT_EQ(screen.grid->frameForItem({ 0, 1 }), (CGRect { w + 3, 0, w, h }));
    // Item 3 wraps to start the second line at y = h + 3.
    EXPECT_EQ(screen.grid->frameForItem({ 0, 3 }), (CGRect { 0, h + 3, w, h }));
    EXPECT_EQ(screen.grid->frameForFooter(0).height(), 55);
    // 20 items fill 7 lines, about 7 * 164.3 + 6 * 3 ≈ 1168 points. The footer therefore starts
    // below the 812-point view.
    EXPECT_FALSE(screen.grid->visibleFooter(0));

    screen.pages->events.clear();
    ASSERT_TRUE(driver.scrollToBottom(screen.grid));
    EXPECT_NE(std::find(screen.pages->events.begin(), screen.pages->events.end(), "footer shown"),
        screen.pages->events.end());
    EXPECT_TRUE(screen.grid->visibleFooter(0));

    // A collapsed footer leaves the view; a batch that inserts one item grows the grid by one.
    screen.pages->footer = { 0, 0 };
    screen.grid->performBatchUpdates([&] {
        screen.pages->count = 21;
        screen.grid->insertItems({ { 0, 20 } });
    });
    EXPECT_EQ(screen.grid->numberOfItemsInSection(0), 21u);
    EXPECT_FALSE(screen.grid->visibleFooter(0));
    EXPECT_EQ(screen.pages->events.back(), "show 20");
    EXPECT_NE(
        std::find(screen.pages->events.begin(), screen.pages->events.end(), "footer gone"), screen.pages->events.end());
}

// Appending lays out only the grid's last line again; the result must be the layout of the whole grid.
TEST_F(Lists, ItemsAppendedInBatchesLandWhereALayoutOfTheWholeGridPutsThem)
{
    // Sizes vary by row, with widths from 60 to 149 and heights from 90 to 159. Lines therefore
    // hold different counts and heights, which tests that a partial layout of the last line
    // matches a full layout.
    auto sizeOfRow = [](std::size_t row) {
        return CGSize { 60.0 + static_cast<double>(row * 37 % 90), 90.0 + static_cast<double>(row * 53 % 70) };
    };
    // Each call builds a separate 600-point-high grid with its own insets and a 5-point item
    // spacing, so two grids can be compared.
    auto makeGrid = [&](std::size_t count) {
        auto screen = std::make_unique<GridScreen>(false, CGRect { 0, 0, 375, 600 });
        screen->grid->collectionViewLayout()->sectionInset = { 7, 11, 13, 5 };
        screen->grid->collectionViewLayout()->minimumInteritemSpacing = 5;
        screen->pages->sizeOfRow = sizeOfRow;
        screen->pages->count = count;
        return screen;
    };
    auto growing = makeGrid(1);
    // Only the growing grid is shown; the reference grid is laid out by reloadData.
    auto driver = UIDriver::showing(growing->vc);
    // One item a batch, then two in one batch, then two batches nested in one.
    for (std::size_t n = 2; n <= 30; ++n)
        growing->grid->performBatchUpdates([&] {
            growing->pages->count = n;
            growing->grid->insertItems({ { 0, n - 1 } });
        });
    growing->grid->performBatchUpdates([&] {
        growing->pages->count = 32;
        growing->grid->insertItems({ { 0, 30 }, { 0, 31 } });
    });
    growing->grid->performBatchUpdates([&] {
        growing->pages->count = 34;
        growing->grid->insertItems({ { 0, 32 } });
        // The inner batch is nested in the outer one. The model count of 34 was set beforehand to
        // cover both inserts.
        growing->grid->performBatchUpdates([&] { growing->grid->insertItems({ { 0, 33 } }); });
    });

    auto whole = makeGrid(34);
    whole->grid->reloadData();
    ASSERT_EQ(growing->grid->numberOfItemsInSection(0), 34u);
    // Every item frame, the footer and the content size must equal those of the full layout.
    for (std::size_t row = 0; row < 34; ++row)
        EXPECT_EQ(growing->grid->frameForItem({ 0, row }), whole->grid->frameForItem({ 0, row })) << "row " << row;
    EXPECT_EQ(growing->grid->frameForFooter(0), whole->grid->frameForFooter(0));
    EXPECT_EQ(growing->grid->contentSize(), whole->grid->contentSize());
}

} // namespace
