#pragma once

#include "platform/ui/UIColor.h"

#include <memory>

namespace platform {
class UIView;
class UIViewController;
}

// A popup laid over a screen inside the tab frame lies under the tab bar, which is drawn above every screen.
// The shade dims the bar as the popup dims the screen: a view of the popup's dimming colour over the bar,
// which also keeps the bar's items from being tapped while the popup is up. Null when no bar is on show
// above the screen. The tab frame's view owns the shade; whoever shows the popup removes it with the popup.
std::shared_ptr<platform::UIView> shadeTabBarAbove(platform::UIViewController& screen, const platform::UIColor& dim);
