#pragma once

#include "platform/services/UIPasteboard.h"

#include <mutex>

namespace platform {

// The general pasteboard backed by the desktop's clipboard: what a person copied in a browser is what the
// app reads, and what the app copies can be pasted elsewhere. The clipboard is only touched on the main
// thread; another thread sees the text last read or written there.
class ClipboardPasteboardStore : public PasteboardStore {
public:
    std::optional<std::string> string() override;
    void setString(std::optional<std::string> text) override;

private:
    std::mutex mutex_;
    std::optional<std::string> last_;
};

} // namespace platform
