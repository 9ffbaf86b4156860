#pragma once

#include "platform/ui/UIColor.h"
#include "platform/ui/UIFont.h"

#include <optional>
#include <string>

namespace platform {

// The text attributes the platform's screens set: a font and a foreground colour.
struct TextAttributes {
    std::optional<UIFont> font;
    std::optional<UIColor> foregroundColor;
    bool operator==(const TextAttributes&) const = default;
};

// A text with one set of attributes over its whole length.
struct NSAttributedString {
    std::string string;
    TextAttributes attributes;
    bool operator==(const NSAttributedString&) const = default;
};

} // namespace platform
