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
#include <cstdlib>
#include <iostream>

namespace platform {

bool DesktopFrontEnd::displayAvailable()
{
    for (const char* name : { "QT_QPA_PLATFORM", "WAYLAND_DISPLAY", "DISPLAY" })
        if (const char* value = std::getenv(name); value && *value)
            return true;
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
    if (!QApplication::instance())
        application_ = std::make_unique<QApplication>(argc_, argv_);
    if (!QGuiApplication::primaryScreen()) {
        error = "the window system offers no screen to show the window on";
        return false;
    }
    FontBook::shared().hasFonts();
    host_ = std::make_shared<QtRunLoopHost>();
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
    if (!window)
        return;
    window_ = std::make_unique<PhoneWindow>(window);
    window_->setWindowTitle(QString::fromStdString(Bundle::main().infoString("CFBundleDisplayName").value_or("")));
    window_->show();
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
    if (script_.screenshotFile)
        loop->postAt(now + script_.screenshotAfter, [this] { takeScreenshot(); });
}

void DesktopFrontEnd::takeScreenshot()
{
    if (!window_)
        return;
    QImage image = window_->renderSurface(window_->devicePixelRatioF());
    if (!image.save(QString::fromStdString(*script_.screenshotFile), "PNG")) {
        std::cerr << "cannot write the screenshot " << *script_.screenshotFile << '\n';
        scriptSucceeded_ = false;
    }
    RunLoop::main()->stop();
}

void DesktopFrontEnd::finish()
{
    if (!host_)
        return;
    window_.reset();
    RunLoop::main()->setHost(nullptr);
    TextMeasurer::setCurrent(nullptr);
    UIPasteboard::generalPasteboard().setStore(std::make_shared<MemoryPasteboardStore>());
    host_.reset();
    application_.reset();
}

} // namespace platform
