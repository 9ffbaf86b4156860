#pragma once

#include "platform/ui/UITabBar.h"
#include "platform/ui/UIViewController.h"

#include <memory>
#include <vector>

namespace platform {

// Shows one of its controllers at a time, chosen by the tab bar. Switching tabs runs the appearance
// callbacks of the controller that leaves and the one that comes.
class UITabBarController : public UIViewController {
public:
    const std::vector<std::shared_ptr<UIViewController>>& viewControllers() const { return tabs_; }
    void setViewControllers(std::vector<std::shared_ptr<UIViewController>> controllers, bool animated);
    std::size_t selectedIndex() const { return selected_; }
    void setSelectedIndex(std::size_t index);
    std::shared_ptr<UIViewController> selectedViewController() const;
    void setSelectedViewController(const std::shared_ptr<UIViewController>& controller);
    // A person's tap on a tab's item: selects it, or, on the tab already selected, takes its navigation
    // stack back to the first screen (animated).
    void userSelectTab(std::size_t index);

    std::shared_ptr<UITabBar> tabBar();
    // Whether a person can see and use the tab bar: not hidden, and no pushed controller of the selected
    // tab's navigation stack asks to hide it.
    bool isTabBarOnScreen();
    // Takes the tab bar out of the view while the selected tab's stack holds a screen that hides it, and puts
    // it back when none does (navigation controllers call it as their stack changes).
    void updateTabBarPlacement();
    // Copies the controllers' tab bar items into the tab bar.
    void refreshTabBarItems();

    std::shared_ptr<UIViewController> childForStatusBarStyle() const override { return selectedViewController(); }
    void loadView() override;
    void viewDidLayoutSubviews() override;

protected:
    std::vector<std::shared_ptr<UIViewController>> childrenForAppearance() const override;
    std::shared_ptr<UIViewController> visibleChild() const override { return selectedViewController(); }

private:
    void installSelectedView();

    std::vector<std::shared_ptr<UIViewController>> tabs_;
    std::size_t selected_ = 0;
    std::shared_ptr<UITabBar> tabBar_;
};

} // namespace platform
