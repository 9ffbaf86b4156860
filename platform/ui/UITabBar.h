#pragma once

#include "platform/ui/UITabBarItem.h"
#include "platform/ui/UIView.h"

#include <memory>
#include <vector>

namespace platform {

// The bar of tab items at the bottom of a tab bar controller's view.
class UITabBar : public UIView {
public:
    enum class ItemPositioning { automatic, fill, centered };
    static constexpr double height = 83;

    const std::vector<std::shared_ptr<UITabBarItem>>& items() const { return items_; }
    void setItems(std::vector<std::shared_ptr<UITabBarItem>> items) { items_ = std::move(items); }
    std::shared_ptr<UITabBarItem> selectedItem() const { return selected_.lock(); }
    void setSelectedItem(const std::shared_ptr<UITabBarItem>& item) { selected_ = item; }
    ItemPositioning itemPositioning() const { return positioning_; }
    void setItemPositioning(ItemPositioning positioning) { positioning_ = positioning; }

    void describe(std::ostream& out) const override;

private:
    std::vector<std::shared_ptr<UITabBarItem>> items_;
    std::weak_ptr<UITabBarItem> selected_;
    ItemPositioning positioning_ = ItemPositioning::automatic;
};

} // namespace platform
