/*
 * Lays a dimming view over a tab bar controller's bar, inserted just above the bar in the tab
 * frame's view so it covers the bar and takes its taps.
 */
#include "uikit/TabBarShade.h"

#include "platform/ui/UITabBarController.h"

#include <algorithm>

using namespace platform;

std::shared_ptr<UIView> shadeTabBarAbove(UIViewController& screen, const UIColor& dim)
{
    auto tabs = screen.tabBarController();
    // There is no shade when the screen is itself the tab frame, or when either view is not
    // loaded.
    if (!tabs || tabs.get() == &screen || !tabs->isViewLoaded() || !screen.isViewLoaded())
        return nullptr;
    auto bar = tabs->tabBar();
    auto frame = tabs->view();
    // The bar must sit directly in the tab frame's view, which also guarantees the find below
    // succeeds.
    if (bar->superview() != frame || !tabs->isTabBarOnScreen() || !screen.view()->isDescendantOf(frame.get()))
        return nullptr;
    auto shade = std::make_shared<UIView>(bar->frame());
    shade->setBackgroundColor(dim);
    const auto& subviews = frame->subviews();
    const auto at = std::find(subviews.begin(), subviews.end(), bar);
    // One past the bar's index puts the shade directly above it: a bar at index 2 gives a shade at
    // 3.
    frame->insertSubview(shade, static_cast<std::size_t>(at - subviews.begin()) + 1);
    return shade;
}
