#pragma once

#include "platform/ui/IndexPath.h"
#include "platform/ui/ReusePool.h"
#include "platform/ui/UIContextualAction.h"
#include "platform/ui/UIScrollView.h"
#include "platform/ui/UITableViewCell.h"
#include "platform/ui/UITableViewDataSource.h"
#include "platform/ui/UITableViewDelegate.h"
#include "platform/ui/VisibleCells.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

class UINib;

// A vertical list of rows. Only the rows inside the visible bounds exist as cells; cells that scroll out
// go to a reuse pool and come back through dequeueReusableCell. Row heights are asked once per reload or
// update and kept as running offsets, so finding the visible rows costs the same for any row count.
class UITableView : public UIScrollView {
public:
    enum class RowAnimation {
        fade = 0,
        right = 1,
        left = 2,
        top = 3,
        bottom = 4,
        none = 5,
        middle = 6,
        automatic = 100
    };
    enum class ScrollPosition { none, top, middle, bottom };
    static constexpr double defaultRowHeight = 44;
    static constexpr double updateAnimationDuration = 0.3;

    UITableView();

    std::weak_ptr<UITableViewDataSource> dataSource() const { return dataSource_; }
    void setDataSource(std::weak_ptr<UITableViewDataSource> dataSource);
    std::weak_ptr<UITableViewDelegate> delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<UITableViewDelegate> delegate);
    double rowHeight() const { return rowHeight_; }
    void setRowHeight(double height) { rowHeight_ = height; }

    // Cells.
    void registerCellFactory(const std::string& identifier, std::function<std::shared_ptr<UITableViewCell>()> factory);
    template <class Cell> void registerClass(const std::string& identifier)
    {
        registerCellFactory(identifier, [] { return std::make_shared<Cell>(); });
    }
    void registerNib(const std::shared_ptr<UINib>& nib, const std::string& identifier);
    // A cell from the pool or a new one; null (with a message) when nothing is registered for the identifier.
    std::shared_ptr<UITableViewCell> dequeueReusableCell(const std::string& identifier, const IndexPath& indexPath);

    // Data.
    void reloadData();
    std::size_t numberOfSections() const { return rowCounts_.size(); }
    std::size_t numberOfRowsInSection(std::size_t section) const;
    void insertRows(const std::vector<IndexPath>& indexPaths, RowAnimation animation);
    void deleteRows(const std::vector<IndexPath>& indexPaths, RowAnimation animation);
    void reloadRows(const std::vector<IndexPath>& indexPaths, RowAnimation animation);
    // Applies the inserts and deletes made inside `updates` at once; the completion runs after the animation.
    void performBatchUpdates(const std::function<void()>& updates, std::function<void(bool)> completion = {});

    // Visible rows.
    std::vector<std::shared_ptr<UITableViewCell>> visibleCells() const;
    std::vector<IndexPath> indexPathsForVisibleRows() const;
    std::shared_ptr<UITableViewCell> cellForRow(const IndexPath& indexPath) const;
    std::optional<IndexPath> indexPathForCell(const UITableViewCell& cell) const;
    CGRect rectForRow(const IndexPath& indexPath) const;
    void scrollToRow(const IndexPath& indexPath, ScrollPosition position, bool animated);

    // Selection and editing.
    void selectRow(const IndexPath& indexPath, bool animated, ScrollPosition position = ScrollPosition::none);
    void deselectRow(const IndexPath& indexPath, bool animated);
    std::optional<IndexPath> indexPathForSelectedRow() const;
    bool isEditing() const { return editing_; }
    void setEditing(bool editing, bool animated);

    // What a person does (the test driver and the desktop front end call these).
    bool userSelectRow(const IndexPath& indexPath);
    // Opens the row's trailing swipe actions; null when the row offers none.
    std::shared_ptr<UISwipeActionsConfiguration> userSwipeRow(const IndexPath& indexPath);
    std::optional<IndexPath> swipedRow() const { return swiped_; }
    const std::shared_ptr<UISwipeActionsConfiguration>& swipeConfiguration() const { return swipeConfiguration_; }
    // Closes the open swipe without choosing an action (a touch elsewhere).
    void userCloseSwipe() { closeSwipe(); }
    // Taps action `index` of the open swipe.
    bool userTapSwipeAction(std::size_t index);
    // Where action `index` of the open swipe is drawn, in the table's coordinates: the first nearest the row's
    // trailing edge, the others to its left, each swipeActionWidth wide. Empty when no swipe holds it.
    static constexpr double swipeActionWidth = 80;
    CGRect swipeActionRect(std::size_t index) const;
    double swipeActionsWidth() const;

    // Counters for tests and benchmarks.
    std::size_t cellsCreated() const { return pool_.created(); }
    std::size_t cellsWaitingForReuse() const { return pool_.waiting(); }

    void layoutSubviews() override;

protected:
    void scrollPositionChanged() override { layoutVisibleCells(); }

private:
    using Updates = VisibleCells<UITableViewCell>::Updates;
    std::size_t flatIndex(const IndexPath& indexPath) const;
    IndexPath indexPathAtFlat(std::size_t flat) const;
    void computeGeometry();
    void layoutVisibleCells();
    void recycle(const IndexPath& indexPath, const std::shared_ptr<UITableViewCell>& cell);
    void recycleAll();
    void applyUpdates(Updates updates);
    void clampOffset();
    void closeSwipe();

    std::weak_ptr<UITableViewDataSource> dataSource_;
    std::weak_ptr<UITableViewDelegate> delegate_;
    double rowHeight_ = defaultRowHeight;
    ReusePool<UITableViewCell> pool_;
    std::vector<std::size_t> rowCounts_;
    std::vector<std::size_t> sectionStarts_; // flat index of each section's first row
    std::vector<double> offsets_; // running y of each flat row, one extra at the end
    VisibleCells<UITableViewCell> visible_;
    bool editing_ = false;
    std::optional<IndexPath> swiped_;
    std::shared_ptr<UISwipeActionsConfiguration> swipeConfiguration_;
    bool loaded_ = false;
};

} // namespace platform
