/*
 * The scroll position is the bounds origin, and setBounds notifies the subclass hook and then the
 * delegate only when that origin moves. The largest offset counts the adjusted insets, which in
 * automatic mode add the part of the view that a tab bar covers.
 */
#include "platform/ui/UIScrollView.h"

#include "platform/ui/UITabBarController.h"

#include <algorithm>

namespace platform {

namespace {
// How much of `view`'s bottom the tab bar of an enclosing tab bar controller covers while it is on show.
double tabBarOverlap(const UIView& view)
{
    // Ancestors that are not the root view of a tab bar controller are skipped; the first one that
    // is decides the result.
    for (auto up = view.superview(); up; up = up->superview()) {
        auto tabs = std::dynamic_pointer_cast<UITabBarController>(up->owningViewController());
        if (!tabs || tabs->view() != up)
            continue;
        auto bar = tabs->tabBar();
        // If the bar is not in that view or is not on screen, the overlap is 0 and the search
        // stops.
        if (bar->superview() != up || !tabs->isTabBarOnScreen())
            return 0;
        const CGRect mine = view.convertRectToView(view.bounds(), up.get()), covered = bar->frame();
        // A view beside the bar, with no horizontal overlap, is not covered.
        if (mine.maxX() <= covered.minX() || mine.minX() >= covered.maxX())
            return 0;
        // For example, a view whose bottom is at y 812 and a bar from y 729 with height 83 gives
        // 83; the clamp keeps the result between 0 and the bar's height.
        return std::clamp(mine.maxY() - covered.minY(), 0.0, covered.height());
    }
    return 0;
}
} // namespace

UIScrollView::UIScrollView() { setClipsToBounds(true); }

UIEdgeInsets UIScrollView::adjustedContentInset() const
{
    UIEdgeInsets inset = contentInset_;
    if (adjustment_ == ContentInsetAdjustmentBehavior::automatic)
        inset.bottom += tabBarOverlap(*this);
    return inset;
}

void UIScrollView::setContentOffset(CGPoint offset, bool)
{
    CGRect b = bounds();
    b.origin = offset;
    setBounds(b);
}

CGPoint UIScrollView::maximumContentOffset() const
{
    const CGRect b = bounds();
    const UIEdgeInsets inset = adjustedContentInset();
    // For example, a content height of 1000, a bounds height of 700 and a bottom inset of 83 give
    // a largest y of 383.
    return { std::max(0.0, contentSize_.width + inset.right - b.width()),
        std::max(0.0, contentSize_.height + inset.bottom - b.height()) };
}

CGPoint UIScrollView::clampedContentOffset(CGPoint offset) const
{
    const CGPoint max = maximumContentOffset();
    return { std::clamp(offset.x, 0.0, max.x), std::clamp(offset.y, 0.0, max.y) };
}

void UIScrollView::setBounds(CGRect bounds)
{
    const CGPoint oldOrigin = this->bounds().origin;
    UIView::setBounds(bounds);
    // A change of size alone does not count as a scroll.
    if (bounds.origin == oldOrigin)
        return;
    // Keeps the view alive while the hook and the delegate run, even if one of them drops the last
    // outside reference.
    auto keepAlive = weak_from_this().lock();
    scrollPositionChanged();
    if (auto d = scrollDelegate_.lock())
        d->scrollViewDidScroll(*this);
}

} // namespace platform
