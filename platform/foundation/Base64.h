#pragma once

#include "platform/foundation/Data.h"

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Base64 of RFC 4648 (standard alphabet, "=" padding, no line breaks), as the platform's data values
// give it for their base64 text.
std::string base64Encode(const Data& bytes);
std::string base64Encode(std::string_view bytes);
// Absent for a text that is not canonical base64: a wrong length, a character outside the alphabet,
// misplaced padding or non-zero bits left over in the last group.
std::optional<Data> base64Decode(std::string_view text);

} // namespace platform
