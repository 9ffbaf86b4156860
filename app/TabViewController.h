#pragma once

#include "platform/ui/UINavigationControllerDelegate.h"
#include "platform/ui/UIViewController.h"

#include <memory>

// A scene class that drives the tab bar for the screens of its navigation controller: the tab bar shows for
// the top-level screens and hides for every other screen pushed there. No code makes one; a storyboard scene
// of this class does.
class TabViewController : public platform::UIViewController, public platform::UINavigationControllerDelegate {
public:
    void viewDidLoad() override;
    void navigationControllerWillShowViewController(platform::UINavigationController& navigation,
        const std::shared_ptr<platform::UIViewController>& shown, bool animated) override;

    void updateTabBarVisibility(const std::shared_ptr<platform::UIViewController>& shown);
};
