#pragma once

#include <memory>
#include <string>

namespace platform {

class UIWindow;

// What shows the app to a person: without one the app runs headless (its view tree exists but nothing
// draws it); a front end such as a desktop window draws the key window and turns a person's input into
// touches and keys. The program registers one before UIApplicationMain; the application calls it around
// the launch and the run.
class UIApplicationFrontEnd {
public:
    virtual ~UIApplicationFrontEnd() = default;

    // Before the launch: installs what the front end provides (the run loop's host, text measurement, the
    // pasteboard's store). False, with the reason, when it cannot show anything.
    virtual bool start(std::string& error) = 0;
    // After the launch: shows the key window.
    virtual void show(const std::shared_ptr<UIWindow>& window) = 0;
    // After the run loop ended: takes back what `start` installed.
    virtual void finish() = 0;

    static std::shared_ptr<UIApplicationFrontEnd> registered();
    static void registerFrontEnd(std::shared_ptr<UIApplicationFrontEnd> frontEnd);
};

} // namespace platform
