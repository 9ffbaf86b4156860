/*
 * Reads the command line into Options, loads an optional settings file and schedules work on the
 * main run loop: a delayed screen dump, a watch on where the launch ends, and a thread that turns
 * SIGUSR1, SIGINT and SIGTERM into run-loop tasks. The watch reposts itself until the key window's
 * root is a ZPTabBarController, reporting a popup on the way. With --exit-after-launch it stops
 * the loop through finish, whose code exitCode returns afterwards. start must run before the loop
 * does, and the object must outlive the loop, since the posted watch calls back into it.
 */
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
// 0.002 s between looks while the launch is still moving, so the tab frame is reported soon after
// it appears.
constexpr double launchPollInterval = 0.002;

// Accepts only a whole string that strtod reads as a number of zero or more: "1.5" gives 1.5,
// while "", "1.5s" and "-1" give nothing, and a NaN fails !(value >= 0) as well.
std::optional<double> parseSeconds(const std::string& text)
{
    char* end = nullptr;
    double value = std::strtod(text.c_str(), &end);
    if (text.empty() || *end != '\0' || !(value >= 0))
        return std::nullopt;
    return value;
}

// "TEXT@SECONDS": the text before the last "@" and the seconds after it.
std::optional<std::pair<std::string, double>> splitAt(const std::string& text)
{
    // The last "@" splits, so the text may itself hold "@": "a@b@2" gives "a@b" and 2.
    auto at = text.rfind('@');
    if (at == std::string::npos)
        return std::nullopt;
    auto seconds = parseSeconds(text.substr(at + 1));
    if (!seconds)
        return std::nullopt;
    return std::pair { text.substr(0, at), *seconds };
}

// "X,Y,...@SECONDS" with `count` numbers before the "@": the numbers, then the seconds.
std::optional<std::vector<double>> parseNumbersAt(const std::string& text, std::size_t count)
{
    auto parts = splitAt(text);
    if (!parts)
        return std::nullopt;
    std::vector<double> numbers;
    std::size_t start = 0;
    for (std::size_t i = 0; i < count; ++i) {
        auto comma = parts->first.find(',', start);
        if ((comma == std::string::npos) != (i + 1 == count))
            return std::nullopt;
        // At the last number comma is npos, which as a length takes the rest of the text; the
        // numbers go through parseSeconds, so negative coordinates are refused.
        auto number = parseSeconds(parts->first.substr(start, comma == std::string::npos ? comma : comma - start));
        if (!number)
            return std::nullopt;
        numbers.push_back(*number);
        start = comma + 1;
    }
    numbers.push_back(parts->second);
    return numbers;
}

std::optional<HeadlessSession::Options::Tap> parseTap(const std::string& text)
{
    auto n = parseNumbersAt(text, 2);
    if (!n)
        return std::nullopt;
    // The result holds x, y and then the time.
    return HeadlessSession::Options::Tap { (*n)[0], (*n)[1], (*n)[2] };
}

std::optional<HeadlessSession::Options::Drag> parseDrag(const std::string& text)
{
    auto n = parseNumbersAt(text, 4);
    if (!n)
        return std::nullopt;
    return HeadlessSession::Options::Drag { (*n)[0], (*n)[1], (*n)[2], (*n)[3], (*n)[4] };
}

// True only when the root controller's view is loaded and holds a view tagged
// KDPopupView::popupTag; a root whose view is not loaded counts as no popup.
bool launchPopupShown(const UIWindow& window)
{
    auto root = window.rootViewController();
    return root && root->isViewLoaded() && root->view()->viewWithTag(KDPopupView::popupTag);
}
} // namespace

std::string HeadlessSession::usage()
{
    return "usage: quorvi [--settings FILE] [--headless] [--dump-after SECONDS]\n"
           "              [--exit-after-launch [--launch-timeout SECONDS]]\n"
           "              [--screenshot FILE [--after SECONDS]] [--tap X,Y@SECONDS ...] [--type TEXT@SECONDS ...]\n"
           "              [--drag X1,Y1,X2,Y2@SECONDS ...] [--close-after SECONDS]\n"
           "       quorvi --help\n"
           "  With a display (DISPLAY or WAYLAND_DISPLAY) the app opens its window; without one it runs headless.\n"
           "  --headless                run without a window even when a display is there\n"
           "  --screenshot FILE         write a PNG of the window after --after SECONDS (default 3) and end;\n"
           "                            without a display the window is drawn off screen\n"
           "  --tap X,Y@SECONDS         click at the point X,Y of the window SECONDS after the start\n"
           "  --type TEXT@SECONDS       type TEXT into the focused field SECONDS after the start\n"
           "  --drag X1,Y1,X2,Y2@SECONDS  drag from X1,Y1 to X2,Y2 (in a third of a second) SECONDS after the start\n"
           "  --close-after SECONDS     close the window as its close button does, SECONDS after the start\n"
           "  --settings FILE           read the settings from FILE (QUORVI_SETTINGS=FILE does the same);\n"
           "                            relative folders in it are taken from FILE's folder\n"
           "  --dump-after SECONDS      print the screen once after SECONDS\n"
           "  --exit-after-launch       end once the launch has ended: 0 at the tab frame, 3 at a popup,\n"
           "                            4 when --launch-timeout SECONDS (default 30) passed first\n"
           "  SIGUSR1 prints the screen; SIGINT and SIGTERM end the app. Wrong options or settings exit 2.\n"
           "  One copy runs per data folder and per cache folder: a start on a folder that a running copy holds\n"
           "  says so and exits 5.\n";
}

// Reads the arguments left to right. A repeated scalar option keeps its last value, while each
// --tap, --type or --drag adds one step. The first bad argument ends the parse with its message in
// `error`, and anything that is not a known option, a bare word included, is bad.
std::optional<HeadlessSession::Options> HeadlessSession::parse(
    const std::vector<std::string>& arguments, std::string& error)
{
    Options options;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // Takes the following argument as this option's value by advancing i, so the loop does not
        // read it again; at the end of the list it gives nothing and the option reports its
        // missing value.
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
        } else if (argument == "--dump-after" || argument == "--launch-timeout" || argument == "--close-after") {
            auto value = next();
            auto seconds = value ? parseSeconds(*value) : std::nullopt;
            if (!seconds) {
                error = argument + " needs a number of seconds";
                return std::nullopt;
            }
            if (argument == "--dump-after")
                options.dumpAfterSeconds = *seconds;
            else if (argument == "--close-after")
                options.closeAfterSeconds = *seconds;
            else
                options.launchTimeoutSeconds = *seconds;
        } else if (argument == "--headless") {
            options.headless = true;
        } else if (argument == "--screenshot") {
            options.screenshotFile = next();
            if (!options.screenshotFile) {
                error = "--screenshot needs a file";
                return std::nullopt;
            }
        } else if (argument == "--after") {
            auto value = next();
            auto seconds = value ? parseSeconds(*value) : std::nullopt;
            if (!seconds) {
                error = "--after needs a number of seconds";
                return std::nullopt;
            }
            options.screenshotAfterSeconds = *seconds;
        } else if (argument == "--tap") {
            auto value = next();
            auto tap = value ? parseTap(*value) : std::nullopt;
            if (!tap) {
                error = "--tap needs X,Y@SECONDS";
                return std::nullopt;
            }
            options.taps.push_back(*tap);
        } else if (argument == "--type") {
            auto value = next();
            auto typing = value ? splitAt(*value) : std::nullopt;
            if (!typing) {
                error = "--type needs TEXT@SECONDS";
                return std::nullopt;
            }
            options.typings.push_back({ typing->first, typing->second });
        } else if (argument == "--drag") {
            auto value = next();
            auto drag = value ? parseDrag(*value) : std::nullopt;
            if (!drag) {
                error = "--drag needs X1,Y1,X2,Y2@SECONDS";
                return std::nullopt;
            }
            options.drags.push_back(*drag);
        } else if (argument == "--exit-after-launch") {
            options.exitAfterLaunch = true;
        } else if (argument == "--help" || argument == "-h") {
            options.help = true;
        } else {
            error = "unknown option " + argument;
            return std::nullopt;
        }
    }
    // Checked after the loop, so the clash is found whatever order the options came in.
    if (options.headless
        && (options.screenshotFile || !options.taps.empty() || !options.typings.empty() || !options.drags.empty()
            || options.closeAfterSeconds)) {
        error = "--headless has no window for --screenshot, --tap, --type, --drag or --close-after";
        return std::nullopt;
    }
    return options;
}

bool HeadlessSession::loadSettings(const Options& options)
{
    // --settings wins over QUORVI_SETTINGS, and an empty variable counts as unset; with neither,
    // nothing is loaded and the settings already in place stay.
    std::string file, origin;
    if (options.settingsFile) {
        file = *options.settingsFile;
    } else if (const char* named = std::getenv(settingsVariable); named && *named) {
        file = named;
        // Only a file named by the variable gets this note, so a failure message shows where the
        // name came from.
        origin.append(" (named by ").append(settingsVariable).append(")");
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
    // Settings come first, so a bad file ends the start before anything is posted to the loop or a
    // thread is made.
    if (!loadSettings(options))
        return false;
    // The mask is set on the calling thread here, before the loop runs, so threads made after this
    // call inherit it; a thread made earlier keeps its own mask and could still take these
    // signals.
    listenForSignals();
    auto loop = RunLoop::main();
    if (options.dumpAfterSeconds)
        loop->postAt(loop->now() + *options.dumpAfterSeconds, [] { std::cout << screenDump() << std::flush; });
    // The watch runs even without --exit-after-launch, then only to report; the deadline is
    // counted from now, so the default 30 gives now + 30.
    watchLaunch(loop->now() + options.launchTimeoutSeconds, options.exitAfterLaunch, false);
    return true;
}

void HeadlessSession::watchLaunch(double deadline, bool exitWhenSettled, bool popupReported)
{
    // Each call looks once at the key window and, unless the launch has settled, posts itself
    // again.
    auto loop = RunLoop::main();
    auto window = UIApplication::shared().keyWindow();
    // The tab frame is checked first and ends the watch whether or not the run ends, so it is
    // reported once.
    if (window && std::dynamic_pointer_cast<ZPTabBarController>(window->rootViewController())) {
        std::cout << "Reached the tab frame." << std::endl;
        if (exitWhenSettled)
            finish(reachedTabFrame);
        return;
    }
    // popupReported keeps a popup from being printed on every look; without exitWhenSettled the
    // watch goes on, as the user may still get past the popup.
    if (!popupReported && window && launchPopupShown(*window)) {
        std::cout << "The launch stopped at a popup:\n" << screenDump() << std::flush;
        if (exitWhenSettled) {
            finish(stoppedAtPopup);
            return;
        }
        popupReported = true;
    }
    // The deadline applies only with exitWhenSettled and is checked after the two outcomes, so a
    // tab frame or popup seen on the same look wins over a timeout.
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
    // The code is stored before the loop stops, since exitCode is read only once the loop has
    // returned.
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
    // The thread waits with sigwait instead of a handler. SIGUSR1 posts a dump and keeps waiting,
    // while SIGINT or SIGTERM posts a stop and ends the thread. These signals then stay blocked
    // with nobody taking them. A failing sigwait ends the thread without a word.
    std::thread([signals, loop] {
        for (;;) {
            int signal = 0;
            if (sigwait(&signals, &signal) != 0)
                return;
            if (signal == SIGUSR1) {
                loop->post([] { std::cout << screenDump() << std::flush; });
            } else {
                // A stop this way does not go through finish, so exitCode_ keeps the value it had.
                loop->post([loop] { loop->stop(); });
                return;
            }
        }
    }).detach();
}

// Gives a header naming the class of the root's topmost visible controller, or "(none)", and then
// the window's view tree; without a key window it gives only "(no window)".
std::string HeadlessSession::screenDump()
{
    auto window = UIApplication::shared().keyWindow();
    if (!window)
        return "(no window)\n";
    auto root = window->rootViewController();
    auto top = root ? root->topmostVisibleController() : nullptr;
    return "--- screen: " + (top ? top->className() : std::string("(none)")) + " ---\n" + dumpViewTree(*window);
}
