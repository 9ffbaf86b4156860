/*
 * Estimates text sizes without a renderer. lineSize scales the width with characterCount and gives
 * a line height of 1.2 times the point size. wrappedSize splits the text at newlines and totals
 * the lines each paragraph needs at the given width.
 */
#include "platform/ui/HeadlessTextMeasurer.h"

#include "platform/ui/TextCharacters.h"
#include "platform/ui/UIFont.h"

#include <algorithm>
#include <cmath>

namespace platform {

CGSize HeadlessTextMeasurer::lineSize(const std::string& text, const UIFont& font) const
{
    const double count = static_cast<double>(characterCount(text));
    // Example: five characters at 10pt give 5 × 10 × 0.5 = 25 wide and 12 high; an empty string is
    // 0 by 0.
    return { count * font.pointSize() * 0.5, text.empty() ? 0 : font.pointSize() * 1.2 };
}

CGSize HeadlessTextMeasurer::wrappedSize(const std::string& text, const UIFont& font, double width) const
{
    // Empty text, or a width of zero or less, is measured as one unwrapped line.
    if (text.empty() || width <= 0)
        return lineSize(text, font);
    double lines = 0, widest = 0;
    // The <= bound lets a trailing newline produce a final empty paragraph: "ab\n" counts as two
    // lines.
    for (std::size_t start = 0; start <= text.size();) {
        std::size_t end = std::min(text.find('\n', start), text.size());
        const double paragraph = lineSize(text.substr(start, end - start), font).width;
        // Example: at 10pt a 40-character paragraph is 200 wide; at width 90 that is ceil(2.22) =
        // 3 lines. An empty paragraph still takes one line.
        lines += std::max(1.0, std::ceil(paragraph / width));
        // A paragraph that wraps fills the whole width, so the widest line is capped at width.
        widest = std::max(widest, std::min(paragraph, width));
        start = end + 1;
    }
    return { widest, lines * font.pointSize() * 1.2 };
}

} // namespace platform
