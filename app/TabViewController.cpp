/*
 * Hides the tab bar while a screen other than the top-level ones is pushed onto this scene's
 * navigation controller, and shows it again on the way back. viewDidLoad makes the scene its
 * navigation controller's delegate, so each push and pop reaches updateTabBarVisibility before the
 * new screen appears.
 */
#include "app/TabViewController.h"

#include "platform/ui/ClassRegistry.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UITabBarController.h"

#include <iostream>

using namespace platform;

QV_REGISTER_CLASS(TabViewController, UIViewController) { }

namespace {
void setTabBarHidden(const std::shared_ptr<UITabBarController>& tabs, bool hidden)
{
    // A screen outside any tab bar controller has none, and then there is nothing to change.
    if (tabs)
        tabs->tabBar()->setHidden(hidden);
}
} // namespace

void TabViewController::viewDidLoad()
{
    UIViewController::viewDidLoad();
    // Without a navigation controller the scene is never told of pushes, and the bar stays as it
    // is.
    if (auto navigation = navigationController())
        navigation->setDelegate(weakAs<TabViewController>());
}

void TabViewController::navigationControllerWillShowViewController(
    UINavigationController&, const std::shared_ptr<UIViewController>& shown, bool)
{
    updateTabBarVisibility(shown);
}

void TabViewController::updateTabBarVisibility(const std::shared_ptr<UIViewController>& shown)
{
    // Coming back to this scene: the bar reappears in step with the pop animation rather than
    // before the pushed screen has left.
    if (shown.get() == this) {
        auto navigation = navigationController();
        auto coordinator = navigation ? navigation->transitionCoordinator() : nullptr;
        if (!coordinator)
            return;
        // Weak captures, so the coordinator's blocks do not keep the scene alive.
        std::weak_ptr<TabViewController> weakSelf = weakAs<TabViewController>();
        coordinator->animateAlongsideTransition(
            [weakSelf](const UIViewControllerTransitionContext&) {
                if (auto self = weakSelf.lock())
                    setTabBarHidden(self->tabBarController(), false);
            },
            [weakSelf](const UIViewControllerTransitionContext& context) {
                // A back swipe given up leaves the pushed screen, which keeps the bar hidden.
                if (auto self = weakSelf.lock(); self && context.isCancelled)
                    setTabBarHidden(self->tabBarController(), true);
            });
        return;
    }
    const std::string name = shown->className();
    std::cout << name << std::endl;
    // Top-level screens are matched by class name, and any other name falls through to hiding the
    // bar.
    if (name == "FindVC" || name == "CollectionsVC" || name == "SettingsVC") {
        setTabBarHidden(shown->tabBarController(), false);
        return;
    }
    std::cout << name << std::endl;
    // Hidden through both this scene's and the shown screen's tab bar controller, so if either has
    // none, the other still hides it.
    setTabBarHidden(tabBarController(), true);
    setTabBarHidden(shown->tabBarController(), true);
}
