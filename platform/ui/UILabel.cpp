#include "platform/ui/UILabel.h"

#include "platform/ui/TextCharacters.h"

namespace platform {

UILabel::UILabel() { setUserInteractionEnabled(false); }

void UILabel::setText(std::optional<std::string> text)
{
    text_ = std::move(text);
    setNeedsLayout();
}

CGSize UILabel::intrinsicContentSize() const
{
    // A headless estimate: average glyph width of about half the point size.
    const double count = static_cast<double>(characterCount(text_.value_or("")));
    return { count * font_.pointSize() * 0.5, text_ && !text_->empty() ? font_.pointSize() * 1.2 : 0 };
}

} // namespace platform
