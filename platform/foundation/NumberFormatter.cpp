/*
 * Formats a double through ICU in the formatter's locale and style, building a new ICU formatter
 * on each call. The fraction-digit limits replace ICU's defaults only when set to zero or more.
 */
#include "platform/foundation/NumberFormatter.h"

#include <unicode/numfmt.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <iostream>
#include <memory>

namespace platform {

NumberFormatter::NumberFormatter()
    : locale_(Locale::current())
{
}

std::string NumberFormatter::stringFromNumber(double value) const
{
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale locale(locale_.identifier().c_str());
    std::unique_ptr<icu::NumberFormat> format(style_ == Style::percent
            ? icu::NumberFormat::createPercentInstance(locale, status)
            : icu::NumberFormat::createInstance(locale, status));
    // When no formatter can be made, the failure is logged to stderr and the result is an empty
    // string.
    if (U_FAILURE(status)) {
        std::cerr << "NumberFormatter: no formatter for " << locale_.identifier() << ": " << u_errorName(status)
                  << "\n";
        return "";
    }
    if (minimumFractionDigits_ >= 0)
        format->setMinimumFractionDigits(minimumFractionDigits_);
    if (maximumFractionDigits_ >= 0)
        format->setMaximumFractionDigits(std::max(minimumFractionDigits_, maximumFractionDigits_));
    format->setRoundingMode(icu::NumberFormat::kRoundHalfEven);
    icu::UnicodeString text;
    format->format(value, text);
    std::string out;
    text.toUTF8String(out);
    return out;
}

} // namespace platform
