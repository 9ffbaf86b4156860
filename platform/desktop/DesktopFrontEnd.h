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
// A script of taps, drags, typed texts, a screenshot and a close (for documentation and checks) runs on the
// run loop's clock. Closing the window ends the main run loop, as quitting the app does.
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
        struct Drag {
            CGPoint from, to;
            double at = 0;
        };
        std::vector<Tap> taps;
        std::vector<Typing> typings;
        std::vector<Drag> drags;
        std::optional<std::string> screenshotFile;
        double screenshotAfter = 0;
        std::optional<double> closeAfter;
    };

    // Whether a window system is there to show a window on: an explicit Qt platform, or a display named by
    // DISPLAY or WAYLAND_DISPLAY that accepts a connection (Qt ends the process on one that does not). When
    // there is none, `why` says so in words for the user.
    static bool displayAvailable(std::string& why);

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
    void scriptDrag(const Script::Drag& drag, double start);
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
