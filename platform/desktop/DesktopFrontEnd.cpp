/*
 * Runs the app inside a Qt application. displayAvailable probes a display before any Qt object
 * exists. start installs the Qt-backed run-loop host, text measurer and clipboard store. show
 * wraps the given window in a PhoneWindow and schedules the script on the main run loop, with
 * times counted from the moment the window is shown. finish removes what start installed. Each
 * scripted action reaches the window only while window_ is still set, and closing the window, by
 * hand or by the script, stops the main run loop.
 */
#include "platform/desktop/DesktopFrontEnd.h"

#include "platform/desktop/ClipboardPasteboardStore.h"
#include "platform/desktop/DesktopTextMeasurer.h"
#include "platform/desktop/FontBook.h"
#include "platform/desktop/PhoneWindow.h"
#include "platform/desktop/QtRunLoopHost.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/RunLoop.h"
#include "platform/services/UIPasteboard.h"
#include "platform/ui/UIWindow.h"

#include <QApplication>
#include <QWindow>
#include <cstdlib>
#include <iostream>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <xcb/xcb.h>

namespace platform {

namespace {
const char* variable(const char* name)
{
    const char* value = std::getenv(name);
    // An unset variable and one set to an empty string both count as absent, so callers never
    // receive an empty name.
    return value && *value ? value : nullptr;
}

bool xDisplayOpens(const char* name)
{
    int screen = 0;
    // xcb reports a failed connection through xcb_connection_has_error, and the connection is
    // released whether or not it opened; the screen number is not used.
    xcb_connection_t* connection = xcb_connect(name, &screen);
    const bool opened = connection && !xcb_connection_has_error(connection);
    if (connection)
        xcb_disconnect(connection);
    return opened;
}

// A Wayland display is a socket: a path, or a name in the runtime folder.
bool waylandDisplayOpens(const char* name)
{
    std::string path = name;
    // name is never empty here, since variable() turns an empty value into null, so front() has a
    // character to read. A relative name such as wayland-0 becomes $XDG_RUNTIME_DIR/wayland-0.
    if (path.front() != '/') {
        const char* runtime = variable("XDG_RUNTIME_DIR");
        if (!runtime)
            return false;
        path = std::string(runtime) + "/" + path;
    }
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    // The path needs room for its terminating zero, which the zero-initialised address supplies
    // after the copy; a path as long as sun_path or longer is treated as not opening.
    if (path.size() >= sizeof address.sun_path)
        return false;
    path.copy(address.sun_path, path.size());
    const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (socket < 0)
        return false;
    // Only whether connect succeeds matters; the socket is closed right away in either case.
    const bool opened = ::connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(socket);
    return opened;
}
} // namespace

bool DesktopFrontEnd::displayAvailable(std::string& why)
{
    // With QT_QPA_PLATFORM set, the choice is left to Qt and no display is probed.
    if (variable("QT_QPA_PLATFORM"))
        return true;
    const char* x = variable("DISPLAY");
    const char* wayland = variable("WAYLAND_DISPLAY");
    if ((x && xDisplayOpens(x)) || (wayland && waylandDisplayOpens(wayland)))
        return true;
    if (!x && !wayland) {
        why = "No display found (DISPLAY or WAYLAND_DISPLAY)";
        return false;
    }
    // Example: DISPLAY=:0 refusing with no WAYLAND_DISPLAY gives "Cannot open the display :0
    // (DISPLAY)"; with both set and refusing, "… :0 (DISPLAY) or wayland-0 (WAYLAND_DISPLAY)".
    why = "Cannot open the display ";
    if (x)
        why.append(x).append(" (DISPLAY)").append(wayland ? " or " : "");
    if (wayland)
        why.append(wayland).append(" (WAYLAND_DISPLAY)");
    return false;
}

DesktopFrontEnd::DesktopFrontEnd(int& argc, char** argv, Script script)
    : argc_(argc)
    , argv_(argv)
    , script_(std::move(script))
{
}

DesktopFrontEnd::~DesktopFrontEnd() { finish(); }

bool DesktopFrontEnd::start(std::string& error)
{
    // An existing QApplication is reused and left alone; only one created here is owned, and
    // finish destroys it.
    if (!QApplication::instance())
        application_ = std::make_unique<QApplication>(argc_, argv_);
    if (!QGuiApplication::primaryScreen()) {
        error = "the window system offers no screen to show the window on";
        return false;
    }
    // Asked at start so the missing-fonts warning appears before anything is measured.
    FontBook::shared().hasFonts();
    host_ = std::make_shared<QtRunLoopHost>();
    // After each piece of run-loop work the window is told its view tree may have changed; the
    // null check covers work that runs before show or after finish.
    host_->setAfterWork([this] {
        if (window_)
            window_->treeChanged();
    });
    RunLoop::main()->setHost(host_);
    TextMeasurer::setCurrent(std::make_shared<DesktopTextMeasurer>());
    UIPasteboard::generalPasteboard().setStore(std::make_shared<ClipboardPasteboardStore>());
    return true;
}

void DesktopFrontEnd::show(const std::shared_ptr<UIWindow>& window)
{
    // A null window is ignored: nothing is shown and no script runs.
    if (!window)
        return;
    window_ = std::make_unique<PhoneWindow>(window);
    // The window manager's close ends the app: nothing else is left to show, and Qt's own quit on the last
    // window closed does not reach a run loop that Qt's event loop only hosts.
    window_->setOnClose([] { RunLoop::main()->stop(); });
    window_->setWindowTitle(QString::fromStdString(Bundle::main().infoString("CFBundleDisplayName").value_or("")));
    window_->show();
    // The script is scheduled only after the window is shown, so every scripted time counts from
    // that moment.
    runScript();
}

void DesktopFrontEnd::runScript()
{
    auto loop = RunLoop::main();
    const double now = loop->now();
    for (const auto& tap : script_.taps)
        loop->postAt(now + tap.at, [this, point = tap.point] {
            if (window_)
                window_->touches().tap(point);
        });
    for (const auto& typing : script_.typings)
        loop->postAt(now + typing.at, [this, text = typing.text] {
            if (window_)
                window_->touches().typeText(text);
        });
    for (const auto& drag : script_.drags)
        scriptDrag(drag, now + drag.at);
    if (script_.screenshotFile)
        loop->postAt(now + script_.screenshotAfter, [this] { takeScreenshot(); });
    // Through the platform window's own close, the road a window manager's close request takes.
    if (script_.closeAfter)
        loop->postAt(now + *script_.closeAfter, [this] {
            if (window_ && window_->windowHandle())
                window_->windowHandle()->close();
        });
}

void DesktopFrontEnd::scriptDrag(const Script::Drag& drag, double start)
{
    // A finger's pace: the press, ten moves over a third of a second, the release where the last move ended.
    constexpr int steps = 10;
    constexpr double duration = 1.0 / 3;
    auto loop = RunLoop::main();
    loop->postAt(start, [this, from = drag.from] {
        if (window_)
            window_->touches().press(from);
    });
    for (int i = 1; i <= steps; ++i) {
        const double f = static_cast<double>(i) / steps;
        // Example: from (0,0) to (100,50), step 5 gives f 0.5 and the point (50,25) at start + 1/6
        // s; step 10 moves to (100,50) at start + 1/3 s and releases there.
        CGPoint point { drag.from.x + (drag.to.x - drag.from.x) * f, drag.from.y + (drag.to.y - drag.from.y) * f };
        loop->postAt(start + duration * f, [this, point, last = i == steps] {
            if (!window_)
                return;
            window_->touches().move(point);
            if (last)
                window_->touches().release(point);
        });
    }
}

void DesktopFrontEnd::takeScreenshot()
{
    if (!window_)
        return;
    // Rendered at the window's device pixel ratio, so a ratio of 2 gives an image twice the
    // window's size in each direction.
    QImage image = window_->renderSurface(window_->devicePixelRatioF());
    if (!image.save(QString::fromStdString(*script_.screenshotFile), "PNG")) {
        std::cerr << "cannot write the screenshot " << *script_.screenshotFile << '\n';
        scriptSucceeded_ = false;
    }
    // The run loop stops whether or not the file was written, so the screenshot also ends the
    // scripted run.
    RunLoop::main()->stop();
}

void DesktopFrontEnd::finish()
{
    // Without host_, start never completed or finish already ran, so a second call, such as the
    // destructor's, does nothing.
    if (!host_)
        return;
    // The window is destroyed before the run-loop host, measurer and clipboard store are removed.
    // The pasteboard then falls back to an in-memory store, and the QApplication goes last.
    window_.reset();
    RunLoop::main()->setHost(nullptr);
    TextMeasurer::setCurrent(nullptr);
    UIPasteboard::generalPasteboard().setStore(std::make_shared<MemoryPasteboardStore>());
    host_.reset();
    application_.reset();
}

} // namespace platform
