#pragma once

#include "platform/ui/TextMeasurer.h"

namespace platform {

// Measures texts with the fonts the window draws them with (FontBook), so labels size to what shows.
class DesktopTextMeasurer : public TextMeasurer {
public:
    CGSize lineSize(const std::string& text, const UIFont& font) const override;
    // Wrapped as the window draws a label's lines.
    CGSize wrappedSize(const std::string& text, const UIFont& font, double width) const override;
};

} // namespace platform
