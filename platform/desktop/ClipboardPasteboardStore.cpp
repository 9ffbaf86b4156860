/*
 * Serves the pasteboard through the system clipboard when called on the main thread of a running
 * QGuiApplication, and otherwise through the last text it saw. Both string and setString hold the
 * mutex and keep last_ current.
 */
#include "platform/desktop/ClipboardPasteboardStore.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QThread>

namespace platform {

namespace {
QClipboard* clipboardOnMainThread()
{
    auto* app = QGuiApplication::instance();
    // Null when there is no application object or the call comes from another thread.
    if (!app || QThread::currentThread() != app->thread())
        return nullptr;
    return QGuiApplication::clipboard();
}
} // namespace

std::optional<std::string> ClipboardPasteboardStore::string()
{
    std::lock_guard lock(mutex_);
    if (auto* clipboard = clipboardOnMainThread()) {
        QString text = clipboard->text();
        // An empty clipboard and an empty text both read as nothing.
        last_ = text.isEmpty() ? std::nullopt : std::optional<std::string>(text.toStdString());
    }
    return last_;
}

void ClipboardPasteboardStore::setString(std::optional<std::string> text)
{
    std::lock_guard lock(mutex_);
    // last_ is set first, so a call from another thread still records the text even though the
    // clipboard stays untouched. Nothing clears the clipboard with an empty QString.
    last_ = text;
    if (auto* clipboard = clipboardOnMainThread())
        clipboard->setText(text ? QString::fromStdString(*text) : QString());
}

} // namespace platform
