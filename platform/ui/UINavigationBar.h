#pragma once

#include "platform/ui/UIView.h"

namespace platform {

// The bar at the top of a navigation controller's view.
class UINavigationBar : public UIView {
public:
    static constexpr double height = 44;
};

} // namespace platform
