#pragma once

#include "platform/ui/CGGeometry.h"
#include "platform/ui/UIApplicationFrontEnd.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class QApplication;

namespace platform {

class PhoneWindow;
class QtRunLoopHost;

// The desktop front end: a Qt application whose event loop hosts the main run loop, a PhoneWindow showing
// the key window, text measured with the window's fonts, and the system clipboard behind the pasteboard.
// A script of taps, typed texts and a screenshot (for documentation and checks) runs on the run loop's clock.
class DesktopFrontEnd : public UIApplicationFrontEnd {
public:
    struct Script {
        struct Tap {
            CGPoint point;
            double at = 0;
        };
        struct Typing {
            std::string text;
            double at = 0;
        };
        std::vector<Tap> taps;
        std::vector<Typing> typings;
        std::optional<std::string> screenshotFile;
        double screenshotAfter = 0;
    };

    // Whether a window system is there to show a window on (or an explicit Qt platform is named).
    static bool displayAvailable();

    DesktopFrontEnd(int& argc, char** argv, Script script);
    ~DesktopFrontEnd() override;

    bool start(std::string& error) override;
    void show(const std::shared_ptr<UIWindow>& window) override;
    void finish() override;

    // False once a scripted screenshot could not be written.
    bool scriptSucceeded() const { return scriptSucceeded_; }
    PhoneWindow* window() const { return window_.get(); }

private:
    void runScript();
    void takeScreenshot();

    int& argc_;
    char** argv_;
    Script script_;
    std::unique_ptr<QApplication> application_;
    std::shared_ptr<QtRunLoopHost> host_;
    std::unique_ptr<PhoneWindow> window_;
    bool scriptSucceeded_ = true;
};

} // namespace platform
