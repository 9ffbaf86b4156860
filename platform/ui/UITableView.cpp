/*
 * Lays rows out from running offsets built from the data source's row counts and the delegate's
 * row heights, shows cells only for rows within the bounds, and reuses cells through a pool.
 * computeGeometry fills rowCounts_, sectionStarts_ and offsets_ and sets loaded_.
 * layoutVisibleCells reads them to send rows that left to the pool and to ask the data source for
 * rows that came. Row updates go through visible_, which remaps shown cells and selection before
 * the geometry is built again. The data source and delegate are held weakly and locked on each
 * use. An open swipe is kept in swiped_ and swipeConfiguration_ and also sets editing_.
 */
#include "platform/ui/UITableView.h"

#include "platform/ui/UINib.h"

#include <algorithm>
#include <iostream>

namespace platform {

UITableView::UITableView() = default;

void UITableView::setDataSource(std::weak_ptr<UITableViewDataSource> dataSource)
{
    dataSource_ = std::move(dataSource);
    // Clearing loaded_ makes the next layout rebuild the geometry from the new data source.
    loaded_ = false;
    setNeedsLayout();
}

void UITableView::setDelegate(std::weak_ptr<UITableViewDelegate> delegate)
{
    delegate_ = delegate;
    // The same delegate also receives the scroll callbacks.
    setScrollDelegate(delegate);
    loaded_ = false;
    setNeedsLayout();
}

void UITableView::registerCellFactory(
    const std::string& identifier, std::function<std::shared_ptr<UITableViewCell>()> factory)
{
    pool_.registerFactory(identifier, std::move(factory));
}

void UITableView::registerNib(const std::shared_ptr<UINib>& nib, const std::string& identifier)
{
    // The factory keeps the nib and identifier and instantiates the nib each time the pool calls
    // it, returning the first table view cell among the views, or null with a message.
    pool_.registerFactory(identifier, [nib, identifier]() -> std::shared_ptr<UITableViewCell> {
        auto views = nib->instantiate(nullptr);
        if (!views) {
            std::cerr << views.error() << '\n';
            return nullptr;
        }
        for (auto& v : views.value())
            if (auto cell = std::dynamic_pointer_cast<UITableViewCell>(v))
                return cell;
        std::cerr << "nib for cell " << identifier << " holds no table view cell\n";
        return nullptr;
    });
}

std::shared_ptr<UITableViewCell> UITableView::dequeueReusableCell(
    const std::string& identifier, const IndexPath& indexPath)
{
    // Null when no factory is registered for the identifier or the factory made nothing.
    auto cell = pool_.dequeueReusable(identifier);
    if (!cell) {
        std::cerr << "unable to dequeue a cell with identifier " << identifier
                  << ": register a class, a nib or a prototype for it\n";
        return nullptr;
    }
    // A reused cell may still carry its old row's selection; its frame comes from rectForRow,
    // which is empty for a row outside the geometry.
    cell->setSelected(false, false);
    cell->setFrame(rectForRow(indexPath));
    return cell;
}

// Geometry ---------------------------------------------------------------------------------------------

std::size_t UITableView::numberOfRowsInSection(std::size_t section) const
{
    // A section outside the geometry has no rows.
    return section < rowCounts_.size() ? rowCounts_[section] : 0;
}

// No bounds check; callers check first. With sectionStarts_ [0, 3, 3], (2, 1) maps to 4.
std::size_t UITableView::flatIndex(const IndexPath& ip) const { return sectionStarts_[ip.section] + ip.row; }

IndexPath UITableView::indexPathAtFlat(std::size_t flat) const
{
    // upper_bound finds the first section starting after flat, and one step back gives its
    // section: with starts [0, 3, 3], flat 3 lands in section 2, skipping the empty section 1.
    auto it = std::upper_bound(sectionStarts_.begin(), sectionStarts_.end(), flat);
    std::size_t section = static_cast<std::size_t>(it - sectionStarts_.begin()) - 1;
    return { section, flat - sectionStarts_[section] };
}

void UITableView::computeGeometry()
{
    loaded_ = true;
    rowCounts_.clear();
    sectionStarts_.clear();
    // offsets_ holds one entry more than there are rows: offsets_[f] is row f's top and
    // offsets_[f+1] its bottom; the leading 0 keeps back() valid with no rows.
    offsets_.assign(1, 0.0);
    auto ds = dataSource_.lock();
    if (!ds) {
        // Without a data source there are no rows and the content height is 0.
        setContentSize({ bounds().width(), 0 });
        return;
    }
    auto d = delegate_.lock();
    const std::size_t sections = ds->numberOfSectionsInTableView(*this);
    std::size_t flat = 0;
    for (std::size_t s = 0; s < sections; ++s) {
        std::size_t rows = ds->tableViewNumberOfRowsInSection(*this, s);
        rowCounts_.push_back(rows);
        sectionStarts_.push_back(flat);
        offsets_.reserve(offsets_.size() + rows);
        for (std::size_t r = 0; r < rows; ++r) {
            double h = rowHeight_;
            if (d)
                h = d->tableViewHeightForRowAtIndexPath(*this, { s, r }).value_or(rowHeight_);
            offsets_.push_back(offsets_.back() + std::max(0.0, h));
        }
        flat += rows;
    }
    setContentSize({ bounds().width(), offsets_.back() });
}

CGRect UITableView::rectForRow(const IndexPath& ip) const
{
    if (ip.section >= rowCounts_.size() || ip.row >= rowCounts_[ip.section])
        return {};
    std::size_t f = flatIndex(ip);
    // Out-of-range rows were turned away above, so f+1 is a valid offset.
    return { 0, offsets_[f], bounds().width(), offsets_[f + 1] - offsets_[f] };
}

void UITableView::clampOffset()
{
    CGPoint offset = contentOffset();
    CGPoint max = maximumContentOffset();
    // Both axes are clamped into 0 to the maximum offset; the offset is set only if clamping
    // changed it.
    CGPoint clamped { std::clamp(offset.x, 0.0, max.x), std::clamp(offset.y, 0.0, max.y) };
    if (!(clamped == offset))
        setContentOffset(clamped);
}

// Visible cells -----------------------------------------------------------------------------------------

void UITableView::recycle(const IndexPath& ip, const std::shared_ptr<UITableViewCell>& cell)
{
    // The row is forgotten before its cell goes back to the pool, and the delegate is told last.
    visible_.forget(ip);
    pool_.recycle(cell);
    if (auto d = delegate_.lock())
        d->tableViewDidEndDisplayingCellForRowAtIndexPath(*this, cell, ip);
}

void UITableView::recycleAll()
{
    for (auto& [ip, cell] : visible_.leaving())
        recycle(ip, cell);
}

void UITableView::layoutVisibleCells()
{
    if (!loaded_)
        computeGeometry();
    // Holds the table alive while data source and delegate callbacks run.
    auto keepAlive = weak_from_this().lock();
    const CGRect b = bounds();
    const std::size_t total = offsets_.size() - 1;
    std::size_t first = 0, last = 0;
    if (b.height() > 0 && total > 0) {
        const double top = b.minY(), bottom = b.maxY();
        // first is the first row whose bottom is below the top edge. With offsets [0, 44, 104,
        // 148] and bounds from y 50 to 100, first is 1 and last is 2, so only row 1 is shown.
        first = static_cast<std::size_t>(
            std::upper_bound(offsets_.begin() + 1, offsets_.end(), top) - (offsets_.begin() + 1));
        last = static_cast<std::size_t>(
            std::lower_bound(offsets_.begin(), offsets_.begin() + static_cast<std::ptrdiff_t>(total), bottom)
            - offsets_.begin());
        // last never falls below first, so an empty range is possible but never a reversed one.
        last = std::max(first, last);
    }
    // Rows that left go to the pool first, so the rows that come can reuse their cells.
    auto leaving = visible_.leaving([&](const IndexPath& ip) {
        // Rows in sections that no longer exist map to total, which is outside the range, so they
        // leave.
        std::size_t f = ip.section < sectionStarts_.size() ? flatIndex(ip) : total;
        return f >= first && f < last;
    });
    for (auto& [ip, cell] : leaving)
        recycle(ip, cell);

    auto ds = dataSource_.lock();
    for (std::size_t f = first; f < last; ++f) {
        IndexPath ip = indexPathAtFlat(f);
        CGRect frame { 0, offsets_[f], b.width(), offsets_[f + 1] - offsets_[f] };
        if (auto shown = visible_.cellAt(ip)) {
            shown->setFrame(frame);
            continue;
        }
        // Without a data source no new cells can be made.
        if (!ds)
            break;
        auto cell = ds->tableViewCellForRowAtIndexPath(*this, ip);
        // A null cell leaves that row empty.
        if (!cell)
            continue;
        cell->setFrame(frame);
        // A new cell takes its selection from visible_, since the pool may hand back a cell used
        // for another row.
        cell->setSelected(visible_.isSelected(ip), false);
        visible_.show(ip, cell);
        if (auto d = delegate_.lock())
            d->tableViewWillDisplayCellForRowAtIndexPath(*this, cell, ip);
        // The cell is added only after the delegate's will-display call.
        addSubview(cell);
    }
}

void UITableView::layoutSubviews()
{
    UIScrollView::layoutSubviews();
    if (!loaded_)
        computeGeometry();
    // The content width follows the bounds width on every layout, even when the geometry is not
    // rebuilt.
    setContentSize({ bounds().width(), offsets_.back() });
    layoutVisibleCells();
}

std::vector<std::shared_ptr<UITableViewCell>> UITableView::visibleCells() const { return visible_.cells(); }

std::vector<IndexPath> UITableView::indexPathsForVisibleRows() const { return visible_.indexPaths(); }

std::shared_ptr<UITableViewCell> UITableView::cellForRow(const IndexPath& ip) const { return visible_.cellAt(ip); }

std::optional<IndexPath> UITableView::indexPathForCell(const UITableViewCell& cell) const
{
    return visible_.indexPathOf(cell);
}

void UITableView::scrollToRow(const IndexPath& ip, ScrollPosition position, bool)
{
    if (!loaded_)
        computeGeometry();
    CGRect row = rectForRow(ip);
    double y = row.minY();
    // A row from 440 to 484 with bounds 300 high scrolls to 312 for middle; an out-of-range row
    // has an empty rect and scrolls to the top.
    if (position == ScrollPosition::middle)
        y = row.midY() - bounds().height() / 2;
    else if (position == ScrollPosition::bottom)
        y = row.maxY() - bounds().height();
    else if (position == ScrollPosition::none) {
        // With none, a fully visible row causes no scrolling; otherwise the table moves just
        // enough to show the row at the nearer edge.
        if (row.minY() >= bounds().minY() && row.maxY() <= bounds().maxY())
            return;
        y = row.minY() < bounds().minY() ? row.minY() : row.maxY() - bounds().height();
    }
    // The result is clamped to the scrollable range, keeping the horizontal offset.
    setContentOffset({ contentOffset().x, std::clamp(y, 0.0, maximumContentOffset().y) });
}

// Data and updates --------------------------------------------------------------------------------------

void UITableView::reloadData()
{
    // A pending batch is cancelled first; then every cell goes back to the pool and selection and
    // swipe are cleared before the geometry is rebuilt.
    visible_.cancelBatch();
    recycleAll();
    visible_.setSelected({});
    closeSwipe();
    computeGeometry();
    clampOffset();
    layoutVisibleCells();
}

void UITableView::insertRows(const std::vector<IndexPath>& indexPaths, RowAnimation)
{
    // Changes are applied only when visible_ hands back updates.
    if (auto now = visible_.insert(indexPaths))
        applyUpdates(std::move(*now));
}

void UITableView::deleteRows(const std::vector<IndexPath>& indexPaths, RowAnimation)
{
    if (auto now = visible_.remove(indexPaths))
        applyUpdates(std::move(*now));
}

void UITableView::reloadRows(const std::vector<IndexPath>& indexPaths, RowAnimation)
{
    // Only visible rows are recycled; the layout then asks the data source for those rows again.
    for (auto& ip : indexPaths)
        if (auto cell = cellForRow(ip))
            recycle(ip, cell);
    computeGeometry();
    layoutVisibleCells();
}

void UITableView::performBatchUpdates(const std::function<void()>& updates, std::function<void(bool)> completion)
{
    // visible_ collects the changes made inside updates and hands them back through the callback,
    // together with the animation duration.
    visible_.performBatch(updates, std::move(completion), updateAnimationDuration,
        [this](Updates pending) { applyUpdates(std::move(pending)); });
}

void UITableView::applyUpdates(Updates updates)
{
    auto ds = dataSource_.lock();
    // Before any geometry exists or without a data source, a full reload stands in for the update.
    if (!loaded_ || !ds) {
        reloadData();
        return;
    }
    // The data source must already hold the rows after the change, exactly.
    if (!VisibleCells<UITableViewCell>::fits(updates, rowCounts_, ds->numberOfSectionsInTableView(*this),
            [&](std::size_t s) { return ds->tableViewNumberOfRowsInSection(*this, s); })) {
        std::cerr << "invalid table update: the row counts after the update do not match the data source; "
                     "reloading all rows\n";
        reloadData();
        return;
    }
    // Cells that visible_.move hands back are sent to the pool.
    visible_.move(updates, [this](const auto& entry) { recycle(entry.first, entry.second); });
    // A swipe open on a deleted row is closed.
    if (swiped_ && updates.deleted.count(*swiped_))
        closeSwipe();
    computeGeometry();
    clampOffset();
    layoutVisibleCells();
}

// Selection, editing and swipes --------------------------------------------------------------------------

void UITableView::selectRow(const IndexPath& ip, bool, ScrollPosition position)
{
    // Checked against the geometry as last computed.
    if (ip.section >= rowCounts_.size() || ip.row >= rowCounts_[ip.section])
        return;
    // Single selection: cells of previously selected rows are cleared first.
    for (auto& old : visible_.selected())
        if (auto cell = cellForRow(old))
            cell->setSelected(false, false);
    visible_.setSelected({ ip });
    if (position != ScrollPosition::none)
        scrollToRow(ip, position, false);
    // A row not yet shown gets its selection later, when layoutVisibleCells reads visible_.
    if (auto cell = cellForRow(ip))
        cell->setSelected(true, false);
}

void UITableView::deselectRow(const IndexPath& ip, bool animated)
{
    visible_.deselect(ip);
    if (auto cell = cellForRow(ip))
        cell->setSelected(false, animated);
}

std::optional<IndexPath> UITableView::indexPathForSelectedRow() const
{
    if (visible_.selected().empty())
        return std::nullopt;
    return *visible_.selected().begin();
}

void UITableView::setEditing(bool editing, bool)
{
    editing_ = editing;
    // Leaving editing also drops any open swipe.
    if (!editing) {
        swiped_.reset();
        swipeConfiguration_.reset();
    }
}

void UITableView::closeSwipe()
{
    // editing_ is cleared only when a swipe was open, so editing set through setEditing survives
    // closeSwipe with no swipe open.
    if (swiped_)
        editing_ = false;
    swiped_.reset();
    swipeConfiguration_.reset();
}

bool UITableView::userSelectRow(const IndexPath& ip)
{
    if (!loaded_)
        computeGeometry();
    if (ip.section >= rowCounts_.size() || ip.row >= rowCounts_[ip.section])
        return false;
    // In this case the delegate is not told of any selection.
    if (swiped_) {
        // A tap while a swipe is open only closes the swipe.
        closeSwipe();
        return false;
    }
    auto keepAlive = weak_from_this().lock();
    // The delegate learns of the selection after the row and its cell are already selected.
    selectRow(ip, false);
    if (auto d = delegate_.lock())
        d->tableViewDidSelectRowAtIndexPath(*this, ip);
    return true;
}

std::shared_ptr<UISwipeActionsConfiguration> UITableView::userSwipeRow(const IndexPath& ip)
{
    if (!loaded_)
        computeGeometry();
    if (ip.section >= rowCounts_.size() || ip.row >= rowCounts_[ip.section])
        return nullptr;
    auto ds = dataSource_.lock();
    // A row that cannot be edited, or a delegate that gives no actions, returns null and leaves
    // any open swipe as it is.
    if (!ds || !ds->tableViewCanEditRowAtIndexPath(*this, ip))
        return nullptr;
    auto d = delegate_.lock();
    auto configuration = d ? d->tableViewTrailingSwipeActionsConfigurationForRowAtIndexPath(*this, ip) : nullptr;
    if (!configuration || configuration->actions.empty())
        return nullptr;
    // Only one swipe is open at a time, so any earlier one is closed first.
    closeSwipe();
    swiped_ = ip;
    swipeConfiguration_ = configuration;
    editing_ = true;
    return configuration;
}

double UITableView::swipeActionsWidth() const
{
    // Each action has the same width, so three actions take three times swipeActionWidth.
    return swipeConfiguration_ ? swipeActionWidth * static_cast<double>(swipeConfiguration_->actions.size()) : 0;
}

CGRect UITableView::swipeActionRect(std::size_t index) const
{
    auto cell = swiped_ ? cellForRow(*swiped_) : nullptr;
    if (!cell || !swipeConfiguration_ || index >= swipeConfiguration_->actions.size())
        return {};
    const CGRect row = cell->frame();
    // Actions run right to left from the cell's right edge: index 0 is rightmost, index 1 starts
    // two action widths in.
    return { row.maxX() - swipeActionWidth * static_cast<double>(index + 1), row.minY(), swipeActionWidth,
        row.height() };
}

bool UITableView::userTapSwipeAction(std::size_t index)
{
    if (!swiped_ || !swipeConfiguration_ || index >= swipeConfiguration_->actions.size())
        return false;
    auto action = swipeConfiguration_->actions[index];
    // The configuration is kept so the completion can check that the same swipe is still open.
    auto configuration = swipeConfiguration_;
    std::shared_ptr<UIView> source = cellForRow(*swiped_);
    // When the swiped row's cell is not shown, the table itself is passed as the source view.
    if (!source)
        source = sharedAs<UIView>();
    std::weak_ptr<UITableView> weak = sharedAs<UITableView>();
    auto completion = [weak, configuration](bool) {
        // Whether or not the action was performed, the swipe closes (if it is still the same one).
        if (auto table = weak.lock(); table && table->swipeConfiguration_ == configuration)
            table->closeSwipe();
    };
    // With no handler the completion runs at once with false, closing the swipe.
    if (action->handler())
        action->handler()(*action, *source, completion);
    else
        completion(false);
    return true;
}

} // namespace platform
