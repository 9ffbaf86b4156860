/*
 * Declares a collection view that keeps its flow layout as flat per-item arrays, namely item
 * counts, section starts, frames, lines and footers, and builds views only for what intersects the
 * bounds. Cells and footers come from reuse pools filled by registered factories, and visible_
 * tracks the shown cells, the selection and pending batch updates. Changes to the data source,
 * delegate or layout, and invalidation, all go through layoutSubviews; scrolling only updates the
 * visible views.
 */
#pragma once

#include "platform/ui/IndexPath.h"
#include "platform/ui/ReusePool.h"
#include "platform/ui/UICollectionReusableView.h"
#include "platform/ui/UICollectionViewCell.h"
#include "platform/ui/UICollectionViewDataSource.h"
#include "platform/ui/UICollectionViewDelegateFlowLayout.h"
#include "platform/ui/UICollectionViewFlowLayout.h"
#include "platform/ui/UIScrollView.h"
#include "platform/ui/VisibleCells.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace platform {

class UINib;

// A grid of items placed by a flow layout, with a footer per section. As on the phone only the items and
// footers inside the visible bounds exist as views; will-display and end-displaying callbacks follow the
// scrolling, and views that leave go to reuse pools.
class UICollectionView : public UIScrollView {
public:
    // Key of the only supplementary kind that gets laid out, and of its pool in
    // supplementaryPools_.
    static inline const std::string elementKindSectionFooter = "UICollectionElementKindSectionFooter";
    // Passed to visible_ for batch updates.
    static constexpr double updateAnimationDuration = 0.3;
    enum class ScrollPosition { none, top, centeredVertically, left, centeredHorizontally };

    UICollectionView();

    // Never null: it starts with a default layout and the setter ignores null.
    const std::shared_ptr<UICollectionViewFlowLayout>& collectionViewLayout() const { return layout_; }
    void setCollectionViewLayout(std::shared_ptr<UICollectionViewFlowLayout> layout);
    // Held weakly: the view owns neither its data source nor its delegate, and expired ones count
    // as absent.
    std::weak_ptr<UICollectionViewDataSource> dataSource() const { return dataSource_; }
    void setDataSource(std::weak_ptr<UICollectionViewDataSource> dataSource);
    std::weak_ptr<UICollectionViewDelegate> delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<UICollectionViewDelegate> delegate);

    // Cells and supplementary views.
    void registerCellFactory(
        const std::string& identifier, std::function<std::shared_ptr<UICollectionViewCell>()> factory);
    // Each created cell is a default-constructed Cell from make_shared.
    template <class Cell> void registerClass(const std::string& identifier)
    {
        registerCellFactory(identifier, [] { return std::make_shared<Cell>(); });
    }
    void registerNib(const std::shared_ptr<UINib>& nib, const std::string& identifier);
    void registerSupplementaryFactory(const std::string& kind, const std::string& identifier,
        std::function<std::shared_ptr<UICollectionReusableView>()> factory);
    void registerNibForSupplementaryViewOfKind(
        const std::shared_ptr<UINib>& nib, const std::string& kind, const std::string& identifier);
    std::shared_ptr<UICollectionViewCell> dequeueReusableCell(
        const std::string& identifier, const IndexPath& indexPath);
    std::shared_ptr<UICollectionReusableView> dequeueReusableSupplementaryView(
        const std::string& kind, const std::string& identifier, const IndexPath& indexPath);

    // Data.
    void reloadData();
    // Reflects the last layout, not the data source's current count.
    std::size_t numberOfSections() const { return itemCounts_.size(); }
    std::size_t numberOfItemsInSection(std::size_t section) const;
    void insertItems(const std::vector<IndexPath>& indexPaths);
    void deleteItems(const std::vector<IndexPath>& indexPaths);
    void performBatchUpdates(const std::function<void()>& updates, std::function<void(bool)> completion = {});
    // The layout's invalidation: the next layout pass asks the delegate for every size again (a footer
    // whose size follows state that changed since it was laid out, say).
    void invalidateLayout();

    // Visible items.
    std::vector<std::shared_ptr<UICollectionViewCell>> visibleCells() const;
    std::vector<IndexPath> indexPathsForVisibleItems() const;
    std::shared_ptr<UICollectionViewCell> cellForItem(const IndexPath& indexPath) const;
    std::optional<IndexPath> indexPathForCell(const UICollectionViewCell& cell) const;
    std::shared_ptr<UICollectionReusableView> visibleFooter(std::size_t section) const;
    // An empty rect for paths outside the laid-out counts.
    CGRect frameForItem(const IndexPath& indexPath) const;
    CGRect frameForFooter(std::size_t section) const;
    void scrollToItem(const IndexPath& indexPath, ScrollPosition position, bool animated);

    // What a person does.
    bool userSelectItem(const IndexPath& indexPath);
    std::set<IndexPath> indexPathsForSelectedItems() const { return visible_.selected(); }

    // Taken from the cell pool's count.
    std::size_t cellsCreated() const { return cellPool_.created(); }

    void layoutSubviews() override;

protected:
    // Scrolling refreshes which views exist without recomputing the layout.
    void scrollPositionChanged() override { layoutVisibleViews(); }

private:
    // One line of items: its extent along the scroll direction and its flat item range, kept in
    // order in lines_.
    struct Line {
        double start, end; // along the scrolling direction
        std::size_t first, last; // flat item range [first, last)
    };
    using Updates = VisibleCells<UICollectionViewCell>::Updates;
    // No bounds check: the section must be below sectionStarts_.size().
    std::size_t flatIndex(const IndexPath& indexPath) const
    {
        return sectionStarts_[indexPath.section] + indexPath.row;
    }
    IndexPath indexPathAtFlat(std::size_t flat) const;
    void computeLayout();
    bool extendLayout(const Updates& updates);
    double layoutSection(std::size_t section, std::size_t firstRow, double along, bool resumeAtLine = false);
    CGSize contentSizeFor(double along) const;
    void layoutVisibleViews();
    void updateVisibleViews();
    void recycleCell(const IndexPath& indexPath, const std::shared_ptr<UICollectionViewCell>& cell);
    void recycleFooter(std::size_t section);
    void applyUpdates(Updates updates);

    std::shared_ptr<UICollectionViewFlowLayout> layout_ = std::make_shared<UICollectionViewFlowLayout>();
    std::weak_ptr<UICollectionViewDataSource> dataSource_;
    std::weak_ptr<UICollectionViewDelegate> delegate_;
    ReusePool<UICollectionViewCell> cellPool_;
    std::map<std::string, ReusePool<UICollectionReusableView>> supplementaryPools_;
    // Item count per section from the last layout.
    std::vector<std::size_t> itemCounts_;
    // Flat index of each section's first item, never decreasing.
    std::vector<std::size_t> sectionStarts_;
    // Frame of every item, indexed by flat index.
    std::vector<CGRect> frames_;
    std::vector<Line> lines_;
    // One rect per section, empty where the section has no footer.
    std::vector<CGRect> footers_;
    VisibleCells<UICollectionViewCell> visible_;
    std::map<std::size_t, std::shared_ptr<UICollectionReusableView>> visibleFooters_;
    // False until the layout is built, and again after a setter or a reload request resets it.
    bool loaded_ = false;
    bool layoutInvalid_ = false;
    // Bounds size at the last computeLayout; a different size forces a full recompute.
    CGSize laidOutSize_;
    // Set for the duration of layoutVisibleViews; relayout_ records a request that came in during
    // it.
    bool inLayout_ = false;
    bool relayout_ = false;
};

} // namespace platform
