#pragma once

#include <cstdint>

namespace platform {
class UITextField;
}

// A text field's maximum length in user-perceived characters (an emoji, or a letter with its combining
// marks, is one), attached to the field itself. A field without one has no limit (the largest 64-bit value).
std::int64_t maxLength(const platform::UITextField& field);
// Attaches the limit and trims the field on every later edit by the user; the text it holds now stays.
void setMaxLength(platform::UITextField& field, std::int64_t length);
// Cuts the field's text to its limit, keeping the selection where it was.
void checkMaxLength(platform::UITextField& field);

// Makes "maxLength" and the action "checkMaxLengthWithTextField:" known to the scene loader (done once by
// linkUIKitClasses).
void registerTextFieldMaxLength();
