/*
 * Lazily builds a content subview that fills the view, keeps it matched to the bounds on every
 * layout, and adds the blur style to the view's description.
 */
#include "platform/ui/UIVisualEffectView.h"

namespace platform {

std::shared_ptr<UIView> UIVisualEffectView::contentView()
{
    // Created on first request only; later calls return the same view.
    if (!content_) {
        content_ = std::make_shared<UIView>(bounds());
        content_->setAutoresizingMask(UIViewAutoresizing::widthAndHeight());
        addSubview(content_);
    }
    return content_;
}

void UIVisualEffectView::layoutSubviews()
{
    UIView::layoutSubviews();
    if (content_)
        content_->setFrame(bounds());
}

void UIVisualEffectView::describe(std::ostream& out) const
{
    UIView::describe(out);
    if (!effect_)
        out << " effect=none";
    else
        out << " blur=" << static_cast<int>(effect_->style);
}

} // namespace platform
