#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

// Counting and cutting UTF-8 text by user-perceived characters (grapheme clusters): an emoji, or a letter
// with combining marks, is one character.
std::size_t characterCount(std::string_view utf8);
// Byte offset where character `index` starts (the text's size when index is at or past the end).
std::size_t byteOffsetOfCharacter(std::string_view utf8, std::size_t index);
// The characters [start, start + length), clamped to the text.
std::string characterSubstring(std::string_view utf8, std::size_t start, std::size_t length);

} // namespace platform
