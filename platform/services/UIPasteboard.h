#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace platform {

// Where the general pasteboard keeps its text: memory by default; a desktop front end backs it with the
// system clipboard.
class PasteboardStore {
public:
    virtual ~PasteboardStore() = default;
    virtual std::optional<std::string> string() = 0;
    virtual void setString(std::optional<std::string> text) = 0;
};

class MemoryPasteboardStore : public PasteboardStore {
public:
    std::optional<std::string> string() override;
    void setString(std::optional<std::string> text) override;

private:
    std::mutex mutex_;
    std::optional<std::string> text_;
};

// The general pasteboard's text.
class UIPasteboard {
public:
    static UIPasteboard& generalPasteboard();

    // Absent when the pasteboard holds no text.
    std::optional<std::string> string() const;
    void setString(std::optional<std::string> text);
    // Counts the changes made through this pasteboard.
    std::int64_t changeCount() const;

    void setStore(std::shared_ptr<PasteboardStore> store);

private:
    UIPasteboard();
    std::shared_ptr<PasteboardStore> store() const;

    mutable std::mutex mutex_;
    std::shared_ptr<PasteboardStore> store_;
    std::int64_t changeCount_ = 0;
};

} // namespace platform
