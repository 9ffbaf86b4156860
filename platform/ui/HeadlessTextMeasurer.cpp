#include "platform/ui/HeadlessTextMeasurer.h"

#include "platform/ui/TextCharacters.h"
#include "platform/ui/UIFont.h"

namespace platform {

CGSize HeadlessTextMeasurer::lineSize(const std::string& text, const UIFont& font) const
{
    const double count = static_cast<double>(characterCount(text));
    return { count * font.pointSize() * 0.5, text.empty() ? 0 : font.pointSize() * 1.2 };
}

} // namespace platform
