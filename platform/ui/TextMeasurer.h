#pragma once

#include "platform/ui/CGGeometry.h"

#include <memory>
#include <string>

namespace platform {

class UIFont;

// How large a text is when drawn: labels and fields size themselves through the measurer in use. Headless
// runs use a fixed estimate (HeadlessTextMeasurer); a front end that draws text installs one that measures
// with the fonts it draws with, so a layout matches what is on screen.
class TextMeasurer {
public:
    virtual ~TextMeasurer() = default;
    // The size of `text` set on one line in `font`, in points.
    virtual CGSize lineSize(const std::string& text, const UIFont& font) const = 0;
    // The size of `text` wrapped into lines no wider than `width`: at word boundaries, a word longer than a
    // line anywhere, and at every line break of the text.
    virtual CGSize wrappedSize(const std::string& text, const UIFont& font, double width) const = 0;

    static std::shared_ptr<const TextMeasurer> current();
    // Null goes back to the headless estimate.
    static void setCurrent(std::shared_ptr<const TextMeasurer> measurer);
};

} // namespace platform
