#include "app/HeadlessSession.h"

#include "app/ZPTabBarController.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Settings.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIViewController.h"
#include "platform/ui/UIWindow.h"
#include "platform/ui/ViewTreeDump.h"
#include "uikit/KDPopupView.h"

#include <csignal>
#include <cstdlib>
#include <iostream>
#include <pthread.h>
#include <thread>

using namespace platform;

namespace {
constexpr double launchPollInterval = 0.002;

std::optional<double> parseSeconds(const std::string& text)
{
    char* end = nullptr;
    double value = std::strtod(text.c_str(), &end);
    if (text.empty() || *end != '\0' || !(value >= 0))
        return std::nullopt;
    return value;
}

bool launchPopupShown(const UIWindow& window)
{
    auto root = window.rootViewController();
    return root && root->isViewLoaded() && root->view()->viewWithTag(KDPopupView::popupTag);
}
} // namespace

std::string HeadlessSession::usage()
{
    return "usage: quorvi [--settings FILE] [--dump-after SECONDS] [--exit-after-launch [--launch-timeout SECONDS]]\n"
           "       quorvi --help\n"
           "  --settings FILE           read the settings from FILE (QUORVI_SETTINGS=FILE does the same);\n"
           "                            relative folders in it are taken from FILE's folder\n"
           "  --dump-after SECONDS      print the screen once after SECONDS\n"
           "  --exit-after-launch       end once the launch has ended: 0 at the tab frame, 3 at a popup,\n"
           "                            4 when --launch-timeout SECONDS (default 30) passed first\n"
           "  SIGUSR1 prints the screen; SIGINT and SIGTERM end the app. Wrong options or settings exit 2.\n";
}

std::optional<HeadlessSession::Options> HeadlessSession::parse(
    const std::vector<std::string>& arguments, std::string& error)
{
    Options options;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        auto next = [&]() -> std::optional<std::string> {
            if (i + 1 >= arguments.size())
                return std::nullopt;
            return arguments[++i];
        };
        if (argument == "--settings") {
            options.settingsFile = next();
            if (!options.settingsFile) {
                error = "--settings needs a file";
                return std::nullopt;
            }
        } else if (argument == "--dump-after" || argument == "--launch-timeout") {
            auto value = next();
            auto seconds = value ? parseSeconds(*value) : std::nullopt;
            if (!seconds) {
                error = argument + " needs a number of seconds";
                return std::nullopt;
            }
            if (argument == "--dump-after")
                options.dumpAfterSeconds = *seconds;
            else
                options.launchTimeoutSeconds = *seconds;
        } else if (argument == "--exit-after-launch") {
            options.exitAfterLaunch = true;
        } else if (argument == "--help" || argument == "-h") {
            options.help = true;
        } else {
            error = "unknown option " + argument;
            return std::nullopt;
        }
    }
    return options;
}

bool HeadlessSession::loadSettings(const Options& options)
{
    std::string file, origin;
    if (options.settingsFile) {
        file = *options.settingsFile;
    } else if (const char* named = std::getenv(settingsVariable); named && *named) {
        file = named;
        origin = std::string(" (named by ") + settingsVariable + ")";
    } else {
        return true; // the shipped settings
    }
    auto loaded = Settings::shared().load(file);
    if (!loaded) {
        std::cerr << "cannot read the settings file " << file << origin << ": " << loaded.error() << '\n';
        return false;
    }
    return true;
}

bool HeadlessSession::start(const Options& options)
{
    if (!loadSettings(options))
        return false;
    listenForSignals();
    auto loop = RunLoop::main();
    if (options.dumpAfterSeconds)
        loop->postAt(loop->now() + *options.dumpAfterSeconds, [] { std::cout << screenDump() << std::flush; });
    watchLaunch(loop->now() + options.launchTimeoutSeconds, options.exitAfterLaunch, false);
    return true;
}

void HeadlessSession::watchLaunch(double deadline, bool exitWhenSettled, bool popupReported)
{
    auto loop = RunLoop::main();
    auto window = UIApplication::shared().keyWindow();
    if (window && std::dynamic_pointer_cast<ZPTabBarController>(window->rootViewController())) {
        std::cout << "Reached the tab frame." << std::endl;
        if (exitWhenSettled)
            finish(reachedTabFrame);
        return;
    }
    if (!popupReported && window && launchPopupShown(*window)) {
        std::cout << "The launch stopped at a popup:\n" << screenDump() << std::flush;
        if (exitWhenSettled) {
            finish(stoppedAtPopup);
            return;
        }
        popupReported = true;
    }
    if (exitWhenSettled && loop->now() >= deadline) {
        std::cout << "The launch did not end in time:\n" << screenDump() << std::flush;
        finish(launchTimedOut);
        return;
    }
    // Once a popup waits for the user, a slower look is enough.
    loop->postAt(loop->now() + (popupReported ? 0.25 : launchPollInterval),
        [this, deadline, exitWhenSettled, popupReported] { watchLaunch(deadline, exitWhenSettled, popupReported); });
}

void HeadlessSession::finish(int code)
{
    exitCode_ = code;
    RunLoop::main()->stop();
}

void HeadlessSession::listenForSignals()
{
    // SIGUSR1 (a dump) and SIGINT/SIGTERM (a clean end) are taken by one thread that hands them to the run
    // loop, so no handler runs on a thread in the middle of the app's work. Threads made later inherit the mask.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGUSR1);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    auto loop = RunLoop::main();
    std::thread([signals, loop] {
        for (;;) {
            int signal = 0;
            if (sigwait(&signals, &signal) != 0)
                return;
            if (signal == SIGUSR1) {
                loop->post([] { std::cout << screenDump() << std::flush; });
            } else {
                loop->post([loop] { loop->stop(); });
                return;
            }
        }
    }).detach();
}

std::string HeadlessSession::screenDump()
{
    auto window = UIApplication::shared().keyWindow();
    if (!window)
        return "(no window)\n";
    auto root = window->rootViewController();
    auto top = root ? root->topmostVisibleController() : nullptr;
    return "--- screen: " + (top ? top->className() : std::string("(none)")) + " ---\n" + dumpViewTree(*window);
}
