#pragma once

#include "platform/ui/TextMeasurer.h"

namespace platform {

// The estimate used without a screen: each character about half the point size wide, a line 1.2 times
// the point size high. Tests of layouts rely on these numbers staying fixed.
class HeadlessTextMeasurer : public TextMeasurer {
public:
    CGSize lineSize(const std::string& text, const UIFont& font) const override;
    // Each paragraph takes as many lines as its estimated width needs.
    CGSize wrappedSize(const std::string& text, const UIFont& font, double width) const override;
};

} // namespace platform
