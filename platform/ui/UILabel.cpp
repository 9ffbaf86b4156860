/*
 * Measures a label's text through the current TextMeasurer, either as one line or wrapped to a
 * width and capped at numberOfLines.
 */
#include "platform/ui/UILabel.h"

#include "platform/ui/TextMeasurer.h"

#include <algorithm>

namespace platform {

UILabel::UILabel() { setUserInteractionEnabled(false); }

void UILabel::setText(std::optional<std::string> text)
{
    text_ = std::move(text);
    setNeedsLayout();
}

CGSize UILabel::intrinsicContentSize() const { return TextMeasurer::current()->lineSize(text_.value_or(""), font_); }

CGSize UILabel::sizeThatFits(double width) const
{
    auto measurer = TextMeasurer::current();
    const std::string& text = text_ ? *text_ : std::string();
    // One-line labels and empty text measure as a single line, whatever the width.
    if (lines_ == 1 || text.empty())
        return measurer->lineSize(text, font_);
    CGSize size = measurer->wrappedSize(text, font_, width);
    // With 0 lines the wrapped height is not capped. Above 1, it stops at that many line heights:
    // 3 lines of 20 points cap at 60.
    if (lines_ > 1) {
        const double lineHeight = measurer->lineSize("A", font_).height;
        size.height = std::min(size.height, lineHeight * lines_);
    }
    return size;
}

} // namespace platform
