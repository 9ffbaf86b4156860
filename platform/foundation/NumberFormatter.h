#pragma once

#include "platform/foundation/Locale.h"

#include <string>

namespace platform {

// Turns numbers into text in a locale's style (digits, grouping, the percent sign and its spacing),
// through ICU. Rounding is half-even, the platform's default.
class NumberFormatter {
public:
    enum class Style { decimal, percent };

    NumberFormatter();

    void setNumberStyle(Style style) { style_ = style; }
    Style numberStyle() const { return style_; }
    void setLocale(const Locale& locale) { locale_ = locale; }
    const Locale& locale() const { return locale_; }
    void setMinimumFractionDigits(int digits) { minimumFractionDigits_ = digits; }
    void setMaximumFractionDigits(int digits) { maximumFractionDigits_ = digits; }

    // In the percent style 0.456 is 46 %: the value is a fraction of one.
    std::string stringFromNumber(double value) const;

private:
    Style style_ = Style::decimal;
    Locale locale_;
    // Negative: the style's own default (decimal: 0 to 3 digits, percent: none).
    int minimumFractionDigits_ = -1;
    int maximumFractionDigits_ = -1;
};

} // namespace platform
