#pragma once

#include "platform/foundation/URL.h"
#include "platform/ui/UIApplicationDelegate.h"
#include "platform/ui/UIStatusBarStyle.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class UIWindow;

// The running app: its delegate and windows, the launch from the main storyboard, the active state, the
// status bar, the idle timer and opening URLs in other programs (through the URL-opening service).
class UIApplication {
public:
    enum class State { inactive, active, background };
    using OpenCompletion = std::function<void(bool success)>;

    static UIApplication& shared();

    std::shared_ptr<UIApplicationDelegate> delegate() const { return delegate_; }
    void setDelegate(std::shared_ptr<UIApplicationDelegate> delegate) { delegate_ = std::move(delegate); }
    std::shared_ptr<UIWindow> keyWindow() const;
    const std::vector<std::shared_ptr<UIWindow>>& windows() const { return windows_; }
    void setKeyWindow(const std::shared_ptr<UIWindow>& window);

    // The launch: makes a window with the main storyboard's initial scene (Info "UIMainStoryboardFile", or
    // "Main"), hands it to the delegate, tells the delegate the launch finished, shows the window and
    // becomes active on the next turn of the run loop. False, with a message, when the scene cannot load.
    bool launch(std::shared_ptr<UIApplicationDelegate> delegate, const std::string& storyboardName = "");
    State applicationState() const { return state_; }
    void becomeActive();
    void resignActive();
    void enterBackground();

    bool isIdleTimerDisabled() const { return idleTimerDisabled_; }
    void setIdleTimerDisabled(bool disabled) { idleTimerDisabled_ = disabled; }
    bool isStatusBarHidden() const { return statusBarHidden_; }
    void setStatusBarHidden(bool hidden) { statusBarHidden_ = hidden; }
    UIStatusBarStyle statusBarStyle() const { return statusBarStyle_; }
    // Asks the controller on show (following the containers) for its status-bar style.
    void updateStatusBarAppearance();

    bool canOpenURL(const URL& url) const;
    // The completion, when given, runs on the main run loop.
    void openURL(
        const URL& url, const std::map<std::string, std::string>& options = {}, OpenCompletion completion = {});

    // Forgets the delegate, the windows and the state (between tests of one process).
    void reset();

private:
    UIApplication() = default;

    std::shared_ptr<UIApplicationDelegate> delegate_;
    std::vector<std::shared_ptr<UIWindow>> windows_;
    std::weak_ptr<UIWindow> keyWindow_;
    State state_ = State::inactive;
    bool idleTimerDisabled_ = false;
    bool statusBarHidden_ = false;
    UIStatusBarStyle statusBarStyle_ = UIStatusBarStyle::defaultStyle;
};

// Starts the app: makes the delegate from its registered class name, launches, and runs the main run loop
// until it is stopped. Returns the process's exit code.
int UIApplicationMain(
    int argc, char** argv, const std::string& principalClassName, const std::string& delegateClassName);

} // namespace platform
