#pragma once

#include "platform/ui/UIApplicationDelegate.h"
#include "platform/ui/UIResponder.h"

#include <memory>

namespace platform {
class UIWindow;
}

// The application's delegate: keeps the app's one window and tells the app when it becomes active.
class AppDelegate : public platform::UIResponder, public platform::UIApplicationDelegate {
public:
    bool applicationDidFinishLaunchingWithOptions(
        platform::UIApplication& application, const LaunchOptions& options) override;
    // Posts "BecomeAppActive" (no object, no user information).
    void applicationDidBecomeActive(platform::UIApplication& application) override;

    std::shared_ptr<platform::UIWindow> window() const override { return window_; }
    void setWindow(std::shared_ptr<platform::UIWindow> window) override { window_ = std::move(window); }

private:
    std::shared_ptr<platform::UIWindow> window_;
};
