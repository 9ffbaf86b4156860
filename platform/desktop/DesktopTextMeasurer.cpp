#include "platform/desktop/DesktopTextMeasurer.h"

#include "platform/desktop/FontBook.h"

#include <cmath>

namespace platform {

CGSize DesktopTextMeasurer::lineSize(const std::string& text, const UIFont& font) const
{
    if (text.empty())
        return { 0, 0 };
    const QFontMetricsF& metrics = FontBook::shared().metrics(font);
    return { std::ceil(metrics.horizontalAdvance(QString::fromStdString(text))), std::ceil(metrics.height()) };
}

} // namespace platform
