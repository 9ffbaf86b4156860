/*
 * Builds a bitmap that marks each 4096-byte block of a document holding a backslash, then answers
 * whether a span lies wholly in unmarked blocks. of records the document's start and size so that
 * holdsNoneIn can check a span's address against them.
 */
#include "data/EscapeMap.h"

#include <cstring>

EscapeMap EscapeMap::of(const std::uint8_t* data, std::size_t size)
{
    EscapeMap map;
    map.start_ = reinterpret_cast<const char*>(data);
    map.size_ = size;
    // Rounding up counts a partial last block: 5000 bytes make 2 blocks, kept in (2 + 63) / 64 = 1
    // word.
    const std::size_t blocks = (size + blockSize - 1) / blockSize;
    map.marked_.assign((blocks + 63) / 64, 0);
    const char* end = map.start_ + size;
    const char* at = map.start_;
    while (at < end && (at = static_cast<const char*>(std::memchr(at, '\\', static_cast<std::size_t>(end - at))))) {
        const auto block = static_cast<std::size_t>(at - map.start_) / blockSize;
        map.marked_[block / 64] |= std::uint64_t { 1 } << (block % 64);
        // One backslash marks its block: the search goes on from the next one.
        const std::size_t next = (block + 1) * blockSize;
        // Jumping to the next block skips any further backslashes in this one. Past the end, the
        // search stops.
        at = next < size ? map.start_ + next : end;
    }
    return map;
}

bool EscapeMap::holdsNoneIn(const char* text, std::size_t size) const
{
    // Addresses as numbers: the text may lie in another buffer altogether.
    const auto start = reinterpret_cast<std::uintptr_t>(start_);
    const auto at = reinterpret_cast<std::uintptr_t>(text);
    // Checking size <= size_ first lets at - start be compared with size_ - size without computing
    // at + size, which could wrap.
    if (!start_ || at < start || size > size_ || at - start > size_ - size)
        return false;
    if (size == 0)
        return true;
    // A span of 10 bytes at offset 4090 covers blocks 0 and 1, and both must be clear.
    const std::size_t first = (at - start) / blockSize;
    const std::size_t last = (at - start + size - 1) / blockSize;
    for (std::size_t block = first; block <= last; ++block) {
        if (marked_[block / 64] & (std::uint64_t { 1 } << (block % 64)))
            return false;
    }
    return true;
}
