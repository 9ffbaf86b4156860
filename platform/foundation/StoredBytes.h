#pragma once

#include "platform/foundation/Data.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>

namespace platform {

// Bytes handed on without a copy, with room after their end that a parser may read ahead into: a buffer
// that something else keeps alive, or a file's bytes read into memory of their own. What a reader makes of
// them may point into them and keep them (held by a shared pointer) as long as it lives. They are never a
// mapping of the file: another program may truncate or rewrite a file in place, and bytes that change or
// fault under a reader would change or crash what it made of them.
class StoredBytes {
public:
    // The bytes of `data`, kept alive by `owner`.
    StoredBytes(std::shared_ptr<const void> owner, const Data& data);
    // A file's bytes from `offset` to its end, read into memory that belongs to them alone (read-only once
    // read); null when the file cannot be read, or keeps changing while it is read.
    static std::shared_ptr<const StoredBytes> readFile(const std::filesystem::path& path, std::size_t offset);
    // The same for a file the caller has open (and closes).
    static std::shared_ptr<const StoredBytes> readFile(int fd, std::size_t offset);
    ~StoredBytes();
    StoredBytes(const StoredBytes&) = delete;
    StoredBytes& operator=(const StoredBytes&) = delete;

    const std::uint8_t* data() const { return data_; }
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    // How many bytes after the end may be read (their values mean nothing).
    std::size_t roomAfterEnd() const { return room_; }

private:
    StoredBytes() = default;

    std::shared_ptr<const void> owner_;
    const std::uint8_t* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t room_ = 0;
    void* region_ = nullptr;
    std::size_t regionSize_ = 0;
};

} // namespace platform
