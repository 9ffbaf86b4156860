#pragma once

#include "platform/ui/UITabBarItem.h"
#include "platform/ui/UIView.h"

#include <memory>
#include <optional>
#include <vector>

namespace platform {

// The bar of tab items at the bottom of a tab bar controller's view. Under its items it draws its own
// background: the bar tint (a light grey by default), nearly opaque while translucent, with a hairline
// along its top edge, so what scrolls under the bar does not show through.
class UITabBar : public UIView {
public:
    enum class ItemPositioning { automatic, fill, centered };
    static constexpr double height = 83;

    const std::vector<std::shared_ptr<UITabBarItem>>& items() const { return items_; }
    void setItems(std::vector<std::shared_ptr<UITabBarItem>> items) { items_ = std::move(items); }
    std::shared_ptr<UITabBarItem> selectedItem() const { return selected_.lock(); }
    void setSelectedItem(const std::shared_ptr<UITabBarItem>& item) { selected_ = item; }
    const std::optional<UIColor>& barTintColor() const { return barTint_; }
    void setBarTintColor(std::optional<UIColor> colour) { barTint_ = std::move(colour); }
    bool isTranslucent() const { return translucent_; }
    void setTranslucent(bool translucent) { translucent_ = translucent; }
    // The fill drawn under the items: the bar tint, or the default light grey, with the translucency applied.
    UIColor backgroundFill() const;
    ItemPositioning itemPositioning() const { return positioning_; }
    void setItemPositioning(ItemPositioning positioning) { positioning_ = positioning; }

    void describe(std::ostream& out) const override;

private:
    std::vector<std::shared_ptr<UITabBarItem>> items_;
    std::weak_ptr<UITabBarItem> selected_;
    ItemPositioning positioning_ = ItemPositioning::automatic;
    std::optional<UIColor> barTint_;
    bool translucent_ = true;
};

} // namespace platform
