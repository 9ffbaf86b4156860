#pragma once

#include "platform/ui/UINavigationController.h"

// The navigation container of each tab: its bar is hidden, and the status-bar style is whatever its creator
// or the screen on show set (light text unless told otherwise).
class ZPNavigationController : public platform::UINavigationController {
public:
    platform::UIStatusBarStyle statusBarStyle = platform::UIStatusBarStyle::lightContent;

    void viewDidLoad() override;
    platform::UIStatusBarStyle preferredStatusBarStyle() const override { return statusBarStyle; }
};
