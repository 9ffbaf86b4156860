/*
 * Routes the general pasteboard's text through a swappable store, memory by default, and counts
 * changes. The pasteboard's mutex guards only the store pointer and the count, while each memory
 * store guards its own text.
 */
#include "platform/services/UIPasteboard.h"

namespace platform {

std::optional<std::string> MemoryPasteboardStore::string()
{
    std::lock_guard lock(mutex_);
    return text_;
}

void MemoryPasteboardStore::setString(std::optional<std::string> text)
{
    std::lock_guard lock(mutex_);
    text_ = std::move(text);
}

UIPasteboard& UIPasteboard::generalPasteboard()
{
    static UIPasteboard pasteboard;
    return pasteboard;
}

UIPasteboard::UIPasteboard()
    : store_(std::make_shared<MemoryPasteboardStore>())
{
}

std::shared_ptr<PasteboardStore> UIPasteboard::store() const
{
    std::lock_guard lock(mutex_);
    return store_;
}

std::optional<std::string> UIPasteboard::string() const { return store()->string(); }

void UIPasteboard::setString(std::optional<std::string> text)
{
    // The store is called through the copy that store() hands back, outside the pasteboard's lock;
    // the count rises only after the write.
    store()->setString(std::move(text));
    std::lock_guard lock(mutex_);
    ++changeCount_;
}

std::int64_t UIPasteboard::changeCount() const
{
    std::lock_guard lock(mutex_);
    return changeCount_;
}

void UIPasteboard::setStore(std::shared_ptr<PasteboardStore> store)
{
    std::lock_guard lock(mutex_);
    // A null store puts a fresh, empty memory store back, and swapping stores counts as one
    // change.
    store_ = store ? std::move(store) : std::make_shared<MemoryPasteboardStore>();
    ++changeCount_;
}

} // namespace platform
