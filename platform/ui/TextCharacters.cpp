/*
 * Walks UTF-8 text by user-perceived character boundaries with ICU's character break iterator over
 * a UText that wraps the bytes. forEachBoundary is the single traversal; counting, offset lookup
 * and cutting are callbacks on it, and the offset lookup stops once it has what it needs. When ICU
 * cannot be opened, boundaries fall back to code points.
 */
#include "platform/ui/TextCharacters.h"

#include <unicode/ubrk.h>
#include <unicode/utext.h>

#include <memory>

namespace platform {

namespace {

// Calls `visit(byteOffset)` at each character boundary after the start; stops when it returns false.
template <class Visit> void forEachBoundary(std::string_view utf8, Visit visit)
{
    if (utf8.empty())
        return;
    UErrorCode status = U_ZERO_ERROR;
    // ICU calls do nothing once status holds a failure, so the single check below covers both
    // opens and the attach.
    UText* text = utext_openUTF8(nullptr, utf8.data(), static_cast<int64_t>(utf8.size()), &status);
    UBreakIterator* it = ubrk_open(UBRK_CHARACTER, nullptr, nullptr, 0, &status);
    if (U_SUCCESS(status))
        ubrk_setUText(it, text, &status);
    // A byte not of the form 10xxxxxx starts a code point; i > 0 skips the start. "e" plus a
    // combining accent counts 2 here but 1 through ICU.
    if (U_FAILURE(status)) {
        // Without ICU's help count code points, which is right for every text without clusters.
        for (std::size_t i = 0; i < utf8.size(); ++i)
            if ((static_cast<unsigned char>(utf8[i]) & 0xC0) != 0x80 && i > 0 && !visit(i))
                break;
        if (it)
            ubrk_close(it);
        utext_close(text);
        visit(utf8.size());
        return;
    }
    ubrk_first(it);
    // ubrk_next reports each boundary after the start, the last being the text's length: "ab"
    // visits 1 then 2, so the count is 2.
    for (int32_t b = ubrk_next(it); b != UBRK_DONE; b = ubrk_next(it))
        if (!visit(static_cast<std::size_t>(b)))
            break;
    ubrk_close(it);
    utext_close(text);
}

} // namespace

std::size_t characterCount(std::string_view utf8)
{
    std::size_t count = 0;
    forEachBoundary(utf8, [&](std::size_t) {
        ++count;
        return true;
    });
    return count;
}

std::size_t byteOffsetOfCharacter(std::string_view utf8, std::size_t index)
{
    if (index == 0)
        return 0;
    // offset starts at the size, so an index past the end yields the size. For "aé", with é taking
    // two bytes, index 1 gives 1, index 2 gives 3 and index 5 gives 3.
    std::size_t seen = 0, offset = utf8.size();
    forEachBoundary(utf8, [&](std::size_t boundary) {
        if (++seen == index) {
            offset = boundary;
            return false;
        }
        return true;
    });
    return offset;
}

std::string characterSubstring(std::string_view utf8, std::size_t start, std::size_t length)
{
    std::size_t from = byteOffsetOfCharacter(utf8, start);
    // When start is at or past the end, both offsets equal the size and the result is empty.
    std::size_t to = byteOffsetOfCharacter(utf8, start + length);
    if (to < from)
        to = from;
    return std::string(utf8.substr(from, to - from));
}

} // namespace platform
