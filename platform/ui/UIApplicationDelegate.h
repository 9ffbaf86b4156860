#pragma once

#include <map>
#include <memory>
#include <string>

namespace platform {

class UIApplication;
class UIWindow;

// What the application tells the app's delegate about its life; every method is optional.
class UIApplicationDelegate {
public:
    using LaunchOptions = std::map<std::string, std::string>;

    virtual ~UIApplicationDelegate() = default;
    virtual bool applicationDidFinishLaunchingWithOptions(UIApplication&, const LaunchOptions&) { return true; }
    virtual void applicationDidBecomeActive(UIApplication&) { }
    virtual void applicationWillResignActive(UIApplication&) { }
    virtual void applicationDidEnterBackground(UIApplication&) { }
    virtual void applicationWillEnterForeground(UIApplication&) { }

    // The app's window; the application hands the one it made from the main storyboard.
    virtual std::shared_ptr<UIWindow> window() const { return nullptr; }
    virtual void setWindow(std::shared_ptr<UIWindow>) { }
};

} // namespace platform
