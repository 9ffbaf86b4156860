#include "platform/ui/UIScrollView.h"

#include <algorithm>

namespace platform {

void UIScrollView::setContentOffset(CGPoint offset, bool)
{
    CGRect b = bounds();
    b.origin = offset;
    setBounds(b);
}

CGPoint UIScrollView::maximumContentOffset() const
{
    CGRect b = bounds();
    return { std::max(0.0, contentSize_.width - b.width()), std::max(0.0, contentSize_.height - b.height()) };
}

void UIScrollView::setBounds(CGRect bounds)
{
    const CGPoint oldOrigin = this->bounds().origin;
    UIView::setBounds(bounds);
    if (bounds.origin == oldOrigin)
        return;
    auto keepAlive = weak_from_this().lock();
    scrollPositionChanged();
    if (auto d = scrollDelegate_.lock())
        d->scrollViewDidScroll(*this);
}

} // namespace platform
