/*
 * Answers text-size questions from FontBook metrics and TextLines wrapping, rounding every size up
 * to whole units.
 */
#include "platform/desktop/DesktopTextMeasurer.h"

#include "platform/desktop/FontBook.h"
#include "platform/desktop/TextLines.h"

#include <algorithm>

#include <cmath>

namespace platform {

CGSize DesktopTextMeasurer::lineSize(const std::string& text, const UIFont& font) const
{
    // An empty text measures zero by zero, not one line's height.
    if (text.empty())
        return { 0, 0 };
    const QFontMetricsF& metrics = FontBook::shared().metrics(font);
    return { std::ceil(metrics.horizontalAdvance(QString::fromStdString(text))), std::ceil(metrics.height()) };
}

CGSize DesktopTextMeasurer::wrappedSize(const std::string& text, const UIFont& font, double width) const
{
    if (text.empty())
        return { 0, 0 };
    const auto lines = TextLines::wrap(QString::fromStdString(text), font, width);
    double widest = 0;
    for (const auto& line : *lines)
        widest = std::max(widest, line.width);
    // Height is the line count times the line height: 3 lines of 16.4 give 49.2, rounded up to 50.
    return { std::ceil(widest),
        std::ceil(static_cast<double>(lines->size()) * FontBook::shared().metrics(font).height()) };
}

} // namespace platform
