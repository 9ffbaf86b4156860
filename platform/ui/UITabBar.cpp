#include "platform/ui/UITabBar.h"

namespace platform {

UIColor UITabBar::backgroundFill() const
{
    const UIColor tint = barTint_.value_or(UIColor::rgb255(248, 248, 248));
    // A translucent bar lets a little of what lies under it through; a tint that is itself see-through
    // keeps its own alpha.
    const double alpha = tint.alphaComponent() * (translucent_ ? 0.94 : 1.0);
    return UIColor::rgb(tint.redComponent(), tint.greenComponent(), tint.blueComponent(), alpha);
}

void UITabBar::describe(std::ostream& out) const
{
    UIView::describe(out);
    out << " items=[";
    auto selected = selected_.lock();
    for (std::size_t i = 0; i < items_.size(); ++i) {
        out << (i ? ", " : "") << (items_[i] == selected ? "*" : "") << items_[i]->title().value_or("");
        if (items_[i]->image() && !items_[i]->image()->assetName().empty())
            out << "(" << items_[i]->image()->assetName() << ")";
    }
    out << "]";
}

} // namespace platform
