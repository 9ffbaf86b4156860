/*
 * Checks EscapeMap, which is built over a byte buffer and answers whether a span of that buffer
 * holds no backslash. It answers per 4096-byte block: a span is free only when every block it
 * overlaps is free, so a span can be refused even if its own bytes hold no backslash.
 */
#include "data/EscapeMap.h"

#include <gtest/gtest.h>

#include <string>

namespace {
// A document of four 4 KiB blocks with a backslash in the middle of the second block and at the start of
// the fourth.
TEST(EscapeMap, aTextIsFreeOfEscapesOnlyWhenEveryBlockItTouchesIs)
{
    std::string document(4 * 4096, 'a');
    // Byte 6096, inside block 1. The next line puts one at byte 12293, the sixth byte of block 3.
    document[4096 + 2000] = '\\';
    document[3 * 4096 + 5] = '\\';
    const auto map = EscapeMap::of(reinterpret_cast<const std::uint8_t*>(document.data()), document.size());
    const char* at = document.data();
    const struct {
        const char* what;
        const char* text;
        std::size_t size;
        bool free;
    } cases[] = {
        { "in the first block", at + 10, 4000, true },
        { "in the third block", at + 2 * 4096, 4096, true },
        { "in the last block", at + 3 * 4096 + 100, 50, false },
        { "ending on the first block's last byte", at, 4096, true },
        { "reaching one byte into the second block", at + 100, 3997, false },
        { "beginning in the second block, far from the backslash", at + 4096 + 3000, 2000, false },
        { "across all three blocks", at + 10, 3 * 4096 - 20, false },
        { "empty, at the document's end", at + document.size(), 0, true },
        { "running past the document's end", at + 3 * 4096 + 10, 4096, false },
    };
    for (const auto& c : cases)
        EXPECT_EQ(map.holdsNoneIn(c.text, c.size), c.free) << c.what;

    const std::string elsewhere(100, 'a');
    // A span that does not lie in the mapped buffer is refused, and so is any span checked against
    // a default-built map.
    EXPECT_FALSE(map.holdsNoneIn(elsewhere.data(), 10)) << "a text of another buffer";
    EXPECT_FALSE(EscapeMap().holdsNoneIn(at, 10)) << "a map that knows nothing";
}
} // namespace
