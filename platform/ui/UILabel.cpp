#include "platform/ui/UILabel.h"

#include "platform/ui/TextMeasurer.h"

namespace platform {

UILabel::UILabel() { setUserInteractionEnabled(false); }

void UILabel::setText(std::optional<std::string> text)
{
    text_ = std::move(text);
    setNeedsLayout();
}

CGSize UILabel::intrinsicContentSize() const
{
    return TextMeasurer::current()->lineSize(text_.value_or(""), font_);
}

} // namespace platform
