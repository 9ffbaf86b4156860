#pragma once

#include <optional>
#include <string>
#include <vector>

// What the app does around its run loop while it has no window of its own on the desktop: it reads its
// command line, says where the launch ended (the tab frame, or a popup with a dump of the screen), prints a
// readable dump of the screen on request (SIGUSR1, or once after a delay), and for smoke tests ends by itself
// once the launch is over.
class HeadlessSession {
public:
    struct Options {
        std::optional<std::string> settingsFile;
        std::optional<double> dumpAfterSeconds;
        bool exitAfterLaunch = false;
        double launchTimeoutSeconds = 30;
        bool help = false; // print the usage and end
        // The window (when a display is there) and its script.
        bool headless = false;
        std::optional<std::string> screenshotFile;
        double screenshotAfterSeconds = 3;
        struct Tap {
            double x = 0, y = 0, at = 0;
        };
        struct Typing {
            std::string text;
            double at = 0;
        };
        struct Drag {
            double fromX = 0, fromY = 0, toX = 0, toY = 0, at = 0;
        };
        std::vector<Tap> taps;
        std::vector<Typing> typings;
        std::vector<Drag> drags;
        std::optional<double> closeAfterSeconds; // the window closed as its close button does
    };
    // The environment variable that names a settings file when --settings does not.
    static constexpr const char* settingsVariable = "QUORVI_SETTINGS";
    // Exit codes of --exit-after-launch.
    static constexpr int reachedTabFrame = 0;
    static constexpr int stoppedAtPopup = 3;
    static constexpr int launchTimedOut = 4;
    // The exit code of a start on a data or cache folder that a running copy holds.
    static constexpr int anotherCopyRunning = 5;

    // The options, or a message for the user when the command line is wrong.
    static std::optional<Options> parse(const std::vector<std::string>& arguments, std::string& error);
    static std::string usage();

    // Loads the settings file (--settings, else the one QUORVI_SETTINGS names) and sets up the dumps and the
    // end of a smoke test on the main run loop; call it before the application loop starts. False (with a
    // message) when a named settings file is missing or unreadable.
    bool start(const Options& options);
    // The code to exit with once the run loop has stopped.
    int exitCode() const { return exitCode_; }

    // The screen as a person would see it: the controller on show and the window's view tree.
    static std::string screenDump();

private:
    // Reports once where the launch ended; with `exitWhenSettled` it also ends the run there.
    void watchLaunch(double deadline, bool exitWhenSettled, bool popupReported);
    void finish(int code);
    static bool loadSettings(const Options& options);
    static void listenForSignals();

    int exitCode_ = 0;
};
