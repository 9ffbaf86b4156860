#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Which blocks of a JSON document hold a backslash, found in one pass over the document. A text that lies
// in blocks holding none has no escapes, and is known so without a pass over its own bytes: a large
// document's map is made on another processor while the parser indexes the document, which takes the
// search for escapes off the reading thread.
class EscapeMap {
public:
    // A map that knows nothing: every text may hold an escape.
    EscapeMap() = default;
    static EscapeMap of(const std::uint8_t* data, std::size_t size);

    // True only when the text lies in the mapped document and surely holds no backslash.
    bool holdsNoneIn(const char* text, std::size_t size) const;

private:
    static constexpr std::size_t blockSize = 4096;

    const char* start_ = nullptr;
    std::size_t size_ = 0;
    // A bit per block, set when the block holds a backslash.
    std::vector<std::uint64_t> marked_;
};
