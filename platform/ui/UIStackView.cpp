/*
 * Lays the visible arranged subviews end to end along the axis, each one filling the other axis of
 * the bounds. A view's length comes from its fixed size, then its intrinsic size, then its current
 * frame. Setters mark the view for layout instead of laying out at once.
 */
#include "platform/ui/UIStackView.h"

#include <algorithm>

namespace platform {

void UIStackView::setAxis(Axis axis)
{
    axis_ = axis;
    setNeedsLayout();
}

void UIStackView::setSpacing(double spacing)
{
    spacing_ = spacing;
    setNeedsLayout();
}

void UIStackView::addArrangedSubview(const std::shared_ptr<UIView>& view)
{
    if (!view)
        return;
    // Erasing first means re-adding a view moves it to the end, with no duplicate.
    std::erase(arranged_, view);
    arranged_.push_back(view);
    addSubview(view);
    setNeedsLayout();
}

void UIStackView::removeArrangedSubview(const std::shared_ptr<UIView>& view)
{
    // As on the platform the view stays a subview; only the arrangement forgets it.
    std::erase(arranged_, view);
    setNeedsLayout();
}

double UIStackView::lengthOf(const UIView& view) const
{
    // A fixed size on the axis wins over the view's intrinsic size.
    auto fixed = axis_ == Axis::vertical ? view.fixedHeight() : view.fixedWidth();
    if (fixed)
        return *fixed;
    CGSize intrinsic = view.intrinsicContentSize();
    double natural = axis_ == Axis::vertical ? intrinsic.height : intrinsic.width;
    // A negative intrinsic length means there is none, so the view keeps the length its frame
    // already has.
    if (natural >= 0)
        return natural;
    return axis_ == Axis::vertical ? view.frame().height() : view.frame().width();
}

double UIStackView::contentLength() const
{
    double total = 0;
    bool first = true;
    for (const auto& v : arranged_) {
        if (v->isHidden())
            continue;
        // Spacing goes only between visible views: lengths 40 and 60 with spacing 8 give 108.
        total += lengthOf(*v) + (first ? 0 : spacing_);
        first = false;
    }
    return total;
}

void UIStackView::layoutSubviews()
{
    UIView::layoutSubviews();
    CGRect b = bounds();
    double position = 0;
    for (const auto& v : arranged_) {
        if (v->isHidden())
            continue;
        double length = lengthOf(*v);
        if (axis_ == Axis::vertical)
            v->setFrame({ 0, position, b.width(), length });
        else
            v->setFrame({ position, 0, length, b.height() });
        // With lengths 40 and 60 and spacing 8, the views start at 0 and 48.
        position += length + spacing_;
    }
}

} // namespace platform
