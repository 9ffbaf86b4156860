#include "platform/ui/UITabBar.h"

namespace platform {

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
