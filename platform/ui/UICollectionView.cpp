/*
 * Computes a flow layout into flat arrays and keeps as subviews only the cells and footers that
 * intersect the bounds. computeLayout runs every section through layoutSection, which appends to
 * frames_, lines_ and footers_ in flat item order. sectionStarts_ maps each section to its first
 * flat index, and lines_ stay sorted along the scroll direction so updateVisibleViews can
 * binary-search them. Setters clear loaded_ and invalidateLayout sets layoutInvalid_; each then
 * requests layout, and layoutSubviews rebuilds the layout before placing views. Item updates pass
 * through visible_ and are checked against the data source; then they either extend the last
 * section in place or recompute everything, with reloadData as the fallback.
 */
#include "platform/ui/UICollectionView.h"

#include "platform/ui/UINib.h"

#include <algorithm>
#include <iostream>

namespace platform {

UICollectionView::UICollectionView() = default;

void UICollectionView::setCollectionViewLayout(std::shared_ptr<UICollectionViewFlowLayout> layout)
{
    // A null layout is ignored, so layout_ keeps its default or last value and is never null;
    // every layout path dereferences it.
    if (!layout)
        return;
    layout_ = std::move(layout);
    // Clearing loaded_ makes the next layout pass, scroll or selection rebuild the whole layout
    // from the data source.
    loaded_ = false;
    setNeedsLayout();
}

void UICollectionView::setDataSource(std::weak_ptr<UICollectionViewDataSource> dataSource)
{
    dataSource_ = std::move(dataSource);
    loaded_ = false;
    setNeedsLayout();
}

void UICollectionView::setDelegate(std::weak_ptr<UICollectionViewDelegate> delegate)
{
    delegate_ = delegate;
    // The delegate doubles as the scroll delegate, so scroll callbacks reach the same object as
    // the item callbacks.
    setScrollDelegate(delegate);
    loaded_ = false;
    setNeedsLayout();
}

void UICollectionView::registerCellFactory(
    const std::string& identifier, std::function<std::shared_ptr<UICollectionViewCell>()> factory)
{
    cellPool_.registerFactory(identifier, std::move(factory));
}

namespace {
// Instantiates the nib afresh on every call and returns the first top-level view that casts to T.
// An instantiate error, or a nib with no view of that kind, is logged to stderr and yields null.
template <class T> std::shared_ptr<T> firstOfNib(const std::shared_ptr<UINib>& nib, const std::string& identifier)
{
    auto views = nib->instantiate(nullptr);
    if (!views) {
        std::cerr << views.error() << '\n';
        return nullptr;
    }
    for (auto& v : views.value())
        if (auto typed = std::dynamic_pointer_cast<T>(v))
            return typed;
    std::cerr << "nib registered for " << identifier << " holds no view of the right kind\n";
    return nullptr;
}
} // namespace

void UICollectionView::registerNib(const std::shared_ptr<UINib>& nib, const std::string& identifier)
{
    // The lambda holds its own copy of the nib pointer and identifier, so the nib stays alive as
    // long as the factory is registered.
    cellPool_.registerFactory(
        identifier, [nib, identifier] { return firstOfNib<UICollectionViewCell>(nib, identifier); });
}

void UICollectionView::registerSupplementaryFactory(const std::string& kind, const std::string& identifier,
    std::function<std::shared_ptr<UICollectionReusableView>()> factory)
{
    // operator[] creates the pool for a new kind on its first registration.
    supplementaryPools_[kind].registerFactory(identifier, std::move(factory));
}

void UICollectionView::registerNibForSupplementaryViewOfKind(
    const std::shared_ptr<UINib>& nib, const std::string& kind, const std::string& identifier)
{
    registerSupplementaryFactory(
        kind, identifier, [nib, identifier] { return firstOfNib<UICollectionReusableView>(nib, identifier); });
}

std::shared_ptr<UICollectionViewCell> UICollectionView::dequeueReusableCell(
    const std::string& identifier, const IndexPath& ip)
{
    // A null result is logged and returned as is, so a data source must check what it gets.
    auto cell = cellPool_.dequeueReusable(identifier);
    if (!cell) {
        std::cerr << "unable to dequeue a cell with identifier " << identifier << '\n';
        return nullptr;
    }
    // A reused cell comes back deselected and already at its item's frame; updateVisibleViews then
    // applies the stored selection after the data source returns it.
    cell->setSelected(false);
    cell->setFrame(frameForItem(ip));
    return cell;
}

std::shared_ptr<UICollectionReusableView> UICollectionView::dequeueReusableSupplementaryView(
    const std::string& kind, const std::string& identifier, const IndexPath& ip)
{
    // operator[] gives an empty pool for an unknown kind instead of throwing, so the dequeue
    // simply fails and logs.
    auto view = supplementaryPools_[kind].dequeueReusable(identifier);
    if (!view) {
        std::cerr << "unable to dequeue a supplementary view of kind " << kind << " with identifier " << identifier
                  << '\n';
        return nullptr;
    }
    // Only footers get a frame here; views of any other kind keep whatever frame they had.
    if (kind == elementKindSectionFooter)
        view->setFrame(frameForFooter(ip.section));
    return view;
}

// Layout ------------------------------------------------------------------------------------------------

std::size_t UICollectionView::numberOfItemsInSection(std::size_t section) const
{
    // A section past the last laid-out one counts as empty rather than failing.
    return section < itemCounts_.size() ? itemCounts_[section] : 0;
}

IndexPath UICollectionView::indexPathAtFlat(std::size_t flat) const
{
    // sectionStarts_ never decreases, so upper_bound finds the first section starting after flat,
    // and the section before it holds flat; empty sections share a start with the next one and are
    // skipped. Example: starts {0, 3, 3, 7} and flat 4 give the 7 at index 3, so section 2, row 4
    // − 3 = 1. flat must be below the total item count.
    auto it = std::upper_bound(sectionStarts_.begin(), sectionStarts_.end(), flat);
    std::size_t section = static_cast<std::size_t>(it - sectionStarts_.begin()) - 1;
    return { section, flat - sectionStarts_[section] };
}

CGRect UICollectionView::frameForItem(const IndexPath& ip) const
{
    // Paths outside the laid-out counts yield an empty rect instead of reading past frames_.
    if (ip.section >= itemCounts_.size() || ip.row >= itemCounts_[ip.section])
        return {};
    return frames_[flatIndex(ip)];
}

CGRect UICollectionView::frameForFooter(std::size_t section) const
{
    // footers_ holds one entry per section, an empty rect where the section has no footer.
    return section < footers_.size() ? footers_[section] : CGRect {};
}

void UICollectionView::computeLayout()
{
    loaded_ = true;
    layoutInvalid_ = false;
    // Recording the size laid out for lets layoutSubviews and extendLayout detect a later change
    // of bounds size.
    laidOutSize_ = bounds().size;
    itemCounts_.clear();
    sectionStarts_.clear();
    frames_.clear();
    lines_.clear();
    footers_.clear();
    auto ds = dataSource_.lock();
    // Without a live data source, zero sections are laid out and the content length becomes zero.
    const std::size_t sections = ds ? ds->numberOfSectionsInCollectionView(*this) : 0;
    double along = 0;
    for (std::size_t s = 0; s < sections; ++s) {
        itemCounts_.push_back(ds->collectionViewNumberOfItemsInSection(*this, s));
        // The start is taken before layoutSection appends this section's frames, so it equals the
        // number of items in all earlier sections.
        sectionStarts_.push_back(frames_.size());
        // Each section begins where the previous one ended, past its trailing inset and footer.
        along = layoutSection(s, 0, along);
    }
    setContentSize(contentSizeFor(along));
}

// Items appended to the last section move nothing before that section's last line: only that line, the
// new items and the footer are laid out again, so a grid that grows one item at a time costs the same
// for its ten-thousandth item as for its tenth.
bool UICollectionView::extendLayout(const Updates& updates)
{
    // A stale, invalidated or resized layout, an empty one, or any deletion needs the full path;
    // false tells applyUpdates to call computeLayout.
    if (!loaded_ || layoutInvalid_ || !(laidOutSize_ == bounds().size) || itemCounts_.empty()
        || !updates.deleted.empty())
        return false;
    auto ds = dataSource_.lock();
    // Only the last section can grow in place.
    const std::size_t s = itemCounts_.size() - 1;
    const std::size_t before = itemCounts_[s];
    for (auto& indexPath : updates.inserted)
        if (indexPath.section != s || indexPath.row < before)
            return false;
    // The data source's new count must equal the old one plus the inserted paths: with 5 items
    // before and rows 5, 6 and 7 inserted, after must be 8.
    const std::size_t after = ds->collectionViewNumberOfItemsInSection(*this, s);
    if (after != before + updates.inserted.size())
        return false; // the paths are distinct and past the old end, so they fill [before, after) exactly

    // Back to the start of the section's last line; a section without lines is laid out whole.
    if (lines_.empty() || lines_.back().first < sectionStarts_[s])
        return false;
    // The last line's first flat index minus the section start gives its row: with the section
    // starting at flat 100 and its last line at flat 112, rows 12 onward are laid out again from
    // that line's start.
    const std::size_t firstRow = lines_.back().first - sectionStarts_[s];
    const double along = lines_.back().start;
    // The last line, its frames and the section's footer are dropped so that layoutSection can
    // append them again; frames_ is cut back exactly to that line's first item.
    lines_.pop_back();
    frames_.resize(sectionStarts_[s] + firstRow);
    footers_.pop_back();
    // The count is stored first because layoutSection reads itemCounts_[s] as its end.
    itemCounts_[s] = after;
    // resumeAtLine keeps the section's leading inset from being added a second time.
    setContentSize(contentSizeFor(layoutSection(s, firstRow, along, true)));
    return true;
}

CGSize UICollectionView::contentSizeFor(double along) const
{
    const CGRect b = bounds();
    const bool vertical = layout_->scrollDirection == UICollectionViewFlowLayout::ScrollDirection::vertical;
    // The cross size always follows the bounds, and the scrolling size is the total length
    // returned by the section layout.
    return vertical ? CGSize { b.width(), along } : CGSize { along, b.height() };
}

// Lays out the items of section `s` from `firstRow` on (itemCounts_[s] of them in all), starting at `along`,
// then its footer; returns where the section ends. `resumeAtLine` continues a section whose earlier lines
// stand, so its leading inset is already behind.
double UICollectionView::layoutSection(std::size_t s, std::size_t firstRow, double along, bool resumeAtLine)
{
    const CGRect b = bounds();
    const bool vertical = layout_->scrollDirection == UICollectionViewFlowLayout::ScrollDirection::vertical;
    // Sizes come from the delegate only if it also implements the flow-layout protocol; otherwise,
    // or when it returns nullopt, itemSize and footerReferenceSize apply.
    auto flow = std::dynamic_pointer_cast<UICollectionViewDelegateFlowLayout>(delegate_.lock());
    const UIEdgeInsets in = layout_->sectionInset;
    // "Across" is the direction in which a line fills; "along" the direction in which lines follow.
    const double extent = vertical ? b.width() : b.height();
    const double acrossBefore = vertical ? in.left : in.top, acrossAfter = vertical ? in.right : in.bottom;
    const double alongBefore = vertical ? in.top : in.left, alongAfter = vertical ? in.bottom : in.right;
    // The room a line has between the cross insets, clamped at zero.
    const double available = std::max(0.0, extent - acrossBefore - acrossAfter);

    const std::size_t count = itemCounts_[s];
    // Sizes are fetched once, for the rows being laid out only, and indexed from firstRow.
    std::vector<CGSize> sizes(count - firstRow);
    for (std::size_t i = firstRow; i < count; ++i) {
        auto size = flow ? flow->collectionViewLayoutSizeForItemAtIndexPath(*this, *layout_, { s, i }) : std::nullopt;
        sizes[i - firstRow] = size.value_or(layout_->itemSize);
    }
    auto sizeAt = [&](std::size_t i) -> const CGSize& { return sizes[i - firstRow]; };
    if (!resumeAtLine)
        along += alongBefore;
    std::size_t i = firstRow;
    while (i < count) {
        // Fill one line.
        std::size_t end = i;
        double used = 0;
        while (end < count) {
            double across = vertical ? sizeAt(end).width : sizeAt(end).height;
            double needed = used + (end > i ? layout_->minimumInteritemSpacing : 0) + across;
            if (end > i && needed > available + 1e-9)
                break;
            used = needed;
            ++end;
        }
        double sum = 0, lineLength = 0;
        for (std::size_t k = i; k < end; ++k) {
            sum += vertical ? sizeAt(k).width : sizeAt(k).height;
            lineLength = std::max(lineLength, vertical ? sizeAt(k).height : sizeAt(k).width);
        }
        const std::size_t n = end - i;
        const bool full = end < count;
        // A line with more items after it spreads its leftover room evenly between its items; the
        // section's last line and any one-item line keep minimumInteritemSpacing. Example:
        // available 300 and two items of 100 give a gap of 100, so the second item starts at
        // acrossBefore + 200 and ends at the far inset.
        double gap
            = (full && n > 1) ? (available - sum) / static_cast<double>(n - 1) : layout_->minimumInteritemSpacing;
        double across = acrossBefore;
        for (std::size_t k = i; k < end; ++k) {
            const CGSize sz = sizeAt(k);
            // Items shorter than the line are centred along it: in a line of 50, an item of 30
            // sits 10 past the line's start.
            const double itemAlong = along + (lineLength - (vertical ? sz.height : sz.width)) / 2;
            frames_.push_back(vertical ? CGRect { across, itemAlong, sz.width, sz.height }
                                       : CGRect { itemAlong, across, sz.width, sz.height });
            across += (vertical ? sz.width : sz.height) + gap;
        }
        // Lines are appended in increasing order, so lines_ stays sorted by start and by end;
        // updateVisibleViews and extendLayout rely on that.
        lines_.push_back({ along, along + lineLength, i + sectionStarts_[s], end + sectionStarts_[s] });
        along += lineLength;
        i = end;
        // Line spacing goes only between lines, never after a section's last line.
        if (i < count)
            along += layout_->minimumLineSpacing;
    }
    // The trailing inset comes after the last line, and the footer comes after the inset.
    along += alongAfter;
    auto footer = flow ? flow->collectionViewLayoutReferenceSizeForFooterInSection(*this, *layout_, s) : std::nullopt;
    CGSize fs = footer.value_or(layout_->footerReferenceSize);
    double footerLength = vertical ? fs.height : fs.width;
    // A footer needs a positive size in both directions and spans the whole cross extent, ignoring
    // the section insets; otherwise an empty rect keeps footers_ at one entry per section.
    if (footerLength > 0 && (vertical ? fs.width : fs.height) > 0) {
        footers_.push_back(
            vertical ? CGRect { 0, along, b.width(), footerLength } : CGRect { along, 0, footerLength, b.height() });
        along += footerLength;
    } else {
        footers_.push_back({});
    }
    return along;
}

void UICollectionView::recycleCell(const IndexPath& ip, const std::shared_ptr<UICollectionViewCell>& cell)
{
    // The path is forgotten in visible_ before the cell goes to the pool, so the delegate's
    // end-displaying callback already sees it gone.
    visible_.forget(ip);
    cellPool_.recycle(cell);
    if (auto d = delegate_.lock())
        d->collectionViewDidEndDisplayingCellForItemAtIndexPath(*this, cell, ip);
}

void UICollectionView::recycleFooter(std::size_t section)
{
    auto it = visibleFooters_.find(section);
    // A section whose footer isn't shown is a no-op.
    if (it == visibleFooters_.end())
        return;
    // The local copy keeps the view alive across the erase and the callback.
    auto view = it->second;
    visibleFooters_.erase(it);
    supplementaryPools_[elementKindSectionFooter].recycle(view);
    if (auto d = delegate_.lock())
        d->collectionViewDidEndDisplayingSupplementaryViewForElementOfKindAtIndexPath(
            *this, view, elementKindSectionFooter, { section, 0 });
}

void UICollectionView::layoutVisibleViews()
{
    // Callbacks may reload or scroll; such a request during a pass runs as one more pass afterwards.
    if (inLayout_) {
        relayout_ = true;
        return;
    }
    // The strong reference keeps this view alive if a callback drops its last owner;
    // weak_from_this yields an empty pointer for a view not owned by a shared_ptr.
    auto keepAlive = weak_from_this().lock();
    inLayout_ = true;
    // At most eight passes: a request raised during the eighth pass does not run another.
    for (int pass = 0; pass < 8; ++pass) {
        relayout_ = false;
        updateVisibleViews();
        if (!relayout_)
            break;
    }
    inLayout_ = false;
}

void UICollectionView::updateVisibleViews()
{
    // Layout is built lazily on the first pass after a setter cleared loaded_.
    if (!loaded_)
        computeLayout();
    const CGRect b = bounds();
    const bool vertical = layout_->scrollDirection == UICollectionViewFlowLayout::ScrollDirection::vertical;
    const double start = vertical ? b.minY() : b.minX(), end = vertical ? b.maxY() : b.maxX();
    std::set<std::size_t> wanted;
    // Empty bounds show no items at all.
    if (!b.isEmpty()) {
        // The comparator finds the first line that ends after the visible start; lines are then
        // scanned until one starts at or past the visible end, which is valid because line ends
        // only increase.
        auto it = std::upper_bound(
            lines_.begin(), lines_.end(), start, [](double value, const Line& line) { return value < line.end; });
        for (; it != lines_.end() && it->start < end; ++it)
            for (std::size_t f = it->first; f < it->last; ++f)
                if (frames_[f].intersects(b))
                    wanted.insert(f);
    }
    std::set<std::size_t> wantedFooters;
    // Footers are checked linearly, once per section.
    for (std::size_t s = 0; s < footers_.size(); ++s)
        if (footers_[s].intersects(b))
            wantedFooters.insert(s);

    // Leaving views go to the pools first, so the coming ones can reuse them.
    auto leaving = visible_.leaving(
        [&](const IndexPath& ip) { return ip.section < sectionStarts_.size() && wanted.count(flatIndex(ip)); });
    for (auto& [ip, cell] : leaving)
        recycleCell(ip, cell);
    // Sections are collected first because recycleFooter erases from visibleFooters_, which would
    // invalidate the loop's iterator.
    std::vector<std::size_t> leavingFooters;
    for (auto& [s, v] : visibleFooters_)
        if (!wantedFooters.count(s))
            leavingFooters.push_back(s);
    for (auto s : leavingFooters)
        recycleFooter(s);

    auto ds = dataSource_.lock();
    // wanted is an ordered set, so the data source is asked for cells in flat order.
    for (auto f : wanted) {
        IndexPath ip = indexPathAtFlat(f);
        // A cell that is already shown is only moved to its new frame.
        if (auto shown = visible_.cellAt(ip)) {
            shown->setFrame(frames_[f]);
            continue;
        }
        // Without a data source no new views can appear, so the loop stops.
        if (!ds)
            break;
        auto cell = ds->collectionViewCellForItemAtIndexPath(*this, ip);
        // A null cell is skipped; its item stays empty until a later pass asks again.
        if (!cell)
            continue;
        cell->setFrame(frames_[f]);
        // The stored selection overrides the reset done in dequeueReusableCell.
        cell->setSelected(visible_.isSelected(ip));
        // The cell is recorded before the will-display callback, so cellForItem already finds it
        // there; it is added as a subview last.
        visible_.show(ip, cell);
        if (auto d = delegate_.lock())
            d->collectionViewWillDisplayCellForItemAtIndexPath(*this, cell, ip);
        addSubview(cell);
    }
    for (auto s : wantedFooters) {
        if (auto existing = visibleFooters_.find(s); existing != visibleFooters_.end()) {
            existing->second->setFrame(footers_[s]);
            continue;
        }
        if (!ds)
            break;
        // Footers follow the same order as cells: data source, frame, record, will-display, then
        // addSubview.
        auto view
            = ds->collectionViewViewForSupplementaryElementOfKindAtIndexPath(*this, elementKindSectionFooter, { s, 0 });
        if (!view)
            continue;
        view->setFrame(footers_[s]);
        visibleFooters_[s] = view;
        if (auto d = delegate_.lock())
            d->collectionViewWillDisplaySupplementaryViewForElementKindAtIndexPath(
                *this, view, elementKindSectionFooter, { s, 0 });
        addSubview(view);
    }
}

void UICollectionView::layoutSubviews()
{
    // Base scroll-view layout runs first, before bounds are read.
    UIScrollView::layoutSubviews();
    // The layout holds while the size holds and nobody invalidates it; data changes come through reloads and
    // batch updates.
    const bool invalidated = layoutInvalid_;
    if (!loaded_ || invalidated || !(laidOutSize_ == bounds().size))
        computeLayout();
    if (invalidated) {
        // A layout that has become shorter leaves no offset past its end.
        setContentOffset(clampedContentOffset(contentOffset()));
    }
    layoutVisibleViews();
}

void UICollectionView::invalidateLayout()
{
    // The flag makes the next layoutSubviews recompute everything and makes extendLayout refuse to
    // extend.
    layoutInvalid_ = true;
    setNeedsLayout();
}

// Queries -----------------------------------------------------------------------------------------------

std::vector<std::shared_ptr<UICollectionViewCell>> UICollectionView::visibleCells() const { return visible_.cells(); }

std::vector<IndexPath> UICollectionView::indexPathsForVisibleItems() const { return visible_.indexPaths(); }

std::shared_ptr<UICollectionViewCell> UICollectionView::cellForItem(const IndexPath& ip) const
{
    return visible_.cellAt(ip);
}

std::optional<IndexPath> UICollectionView::indexPathForCell(const UICollectionViewCell& cell) const
{
    return visible_.indexPathOf(cell);
}

std::shared_ptr<UICollectionReusableView> UICollectionView::visibleFooter(std::size_t section) const
{
    auto it = visibleFooters_.find(section);
    return it == visibleFooters_.end() ? nullptr : it->second;
}

void UICollectionView::scrollToItem(const IndexPath& ip, ScrollPosition position, bool)
{
    // The layout is built on demand, so a scroll before the first layout pass still finds the
    // frame; a path outside the counts yields an empty rect at the origin.
    if (!loaded_)
        computeLayout();
    CGRect f = frameForItem(ip);
    CGRect b = bounds();
    CGPoint offset = contentOffset();
    switch (position) {
    case ScrollPosition::top:
        offset.y = f.minY();
        break;
    case ScrollPosition::centeredVertically:
        offset.y = f.midY() - b.height() / 2;
        break;
    case ScrollPosition::left:
        offset.x = f.minX();
        break;
    case ScrollPosition::centeredHorizontally:
        offset.x = f.midX() - b.width() / 2;
        break;
    // none scrolls as little as possible along the scroll direction: an item before the bounds
    // aligns to their start, an item past them to their end, and an item already inside leaves the
    // offset alone. Example: bounds y 0–500 and an item at 480–560 give offset y 60.
    case ScrollPosition::none:
        if (layout_->scrollDirection == UICollectionViewFlowLayout::ScrollDirection::vertical)
            offset.y = f.minY() < b.minY() ? f.minY() : (f.maxY() > b.maxY() ? f.maxY() - b.height() : offset.y);
        else
            offset.x = f.minX() < b.minX() ? f.minX() : (f.maxX() > b.maxX() ? f.maxX() - b.width() : offset.x);
        break;
    }
    // The offset is clamped to the content, so items near the end cannot scroll past it.
    setContentOffset(clampedContentOffset(offset));
}

bool UICollectionView::userSelectItem(const IndexPath& ip)
{
    if (!loaded_)
        computeLayout();
    // Paths outside the laid-out counts are refused with false, and nothing changes.
    if (ip.section >= itemCounts_.size() || ip.row >= itemCounts_[ip.section])
        return false;
    // The strong reference keeps this view alive through the delegate callback.
    auto keepAlive = weak_from_this().lock();
    // The selection is replaced by this single path.
    visible_.setSelected({ ip });
    if (auto cell = cellForItem(ip))
        cell->setSelected(true);
    if (auto d = delegate_.lock())
        d->collectionViewDidSelectItemAtIndexPath(*this, ip);
    return true;
}

// Data and updates --------------------------------------------------------------------------------------

void UICollectionView::reloadData()
{
    // A pending batch is cancelled first, so it cannot apply on top of the reloaded data.
    visible_.cancelBatch();
    // Visible cells and footers return to the pools with end-displaying callbacks before the
    // layout is rebuilt, so the coming views can reuse them.
    for (auto& [ip, cell] : visible_.leaving())
        recycleCell(ip, cell);
    // Keys are copied first because recycleFooter erases from visibleFooters_.
    std::vector<std::size_t> sections;
    for (auto& [s, v] : visibleFooters_)
        sections.push_back(s);
    for (auto s : sections)
        recycleFooter(s);
    visible_.setSelected({});
    computeLayout();
    // The new content may be shorter, so the offset is clamped before views are placed.
    setContentOffset(clampedContentOffset(contentOffset()));
    layoutVisibleViews();
}

void UICollectionView::insertItems(const std::vector<IndexPath>& indexPaths)
{
    // visible_ returns updates to apply now; an empty optional means nothing is applied here.
    if (auto now = visible_.insert(indexPaths))
        applyUpdates(std::move(*now));
}

void UICollectionView::deleteItems(const std::vector<IndexPath>& indexPaths)
{
    if (auto now = visible_.remove(indexPaths))
        applyUpdates(std::move(*now));
}

void UICollectionView::performBatchUpdates(const std::function<void()>& updates, std::function<void(bool)> completion)
{
    // visible_ runs the closure and hands the collected updates back to applyUpdates, passing
    // along the completion and the animation duration.
    visible_.performBatch(updates, std::move(completion), updateAnimationDuration,
        [this](Updates pending) { applyUpdates(std::move(pending)); });
}

void UICollectionView::applyUpdates(Updates updates)
{
    auto ds = dataSource_.lock();
    // Without a layout or a live data source, the update becomes a full reload.
    if (!loaded_ || !ds) {
        reloadData();
        return;
    }
    // The old counts plus the updates must match the data source's new counts; a mismatch is
    // logged and turned into a full reload.
    if (!VisibleCells<UICollectionViewCell>::fits(updates, itemCounts_, ds->numberOfSectionsInCollectionView(*this),
            [&](std::size_t s) { return ds->collectionViewNumberOfItemsInSection(*this, s); })) {
        std::cerr << "invalid collection view update: the item counts after the update do not match the data "
                     "source; reloading all items\n";
        reloadData();
        return;
    }
    // Shifts visible paths to their new positions; entries that visible_ drops go through
    // recycleCell with callbacks.
    visible_.move(updates, [this](const auto& entry) { recycleCell(entry.first, entry.second); });
    // The incremental path covers appends to the last section only; anything else recomputes the
    // whole layout.
    if (!extendLayout(updates))
        computeLayout();
    setContentOffset(clampedContentOffset(contentOffset()));
    layoutVisibleViews();
}

} // namespace platform
