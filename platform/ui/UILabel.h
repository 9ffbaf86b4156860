#pragma once

#include "platform/ui/UIFont.h"
#include "platform/ui/UIView.h"

#include <optional>
#include <string>

namespace platform {

enum class NSTextAlignment { natural, left, center, right, justified };

// A view that shows a line (or lines) of text.
class UILabel : public UIView {
public:
    UILabel();

    const std::optional<std::string>& text() const { return text_; }
    void setText(std::optional<std::string> text);
    const UIFont& font() const { return font_; }
    void setFont(const UIFont& font) { font_ = font; }
    const UIColor& textColor() const { return textColor_; }
    void setTextColor(const UIColor& color) { textColor_ = color; }
    NSTextAlignment textAlignment() const { return alignment_; }
    void setTextAlignment(NSTextAlignment alignment) { alignment_ = alignment; }
    int numberOfLines() const { return lines_; }
    void setNumberOfLines(int lines) { lines_ = lines; }

    std::string visibleText() const override { return text_.value_or(""); }
    CGSize intrinsicContentSize() const override;
    // The size the text takes within `width`: one line, or as many as it wraps into up to numberOfLines.
    CGSize sizeThatFits(double width) const;

private:
    std::optional<std::string> text_;
    UIFont font_ = UIFont::systemFont(17);
    UIColor textColor_ = UIColor::black();
    NSTextAlignment alignment_ = NSTextAlignment::natural;
    int lines_ = 1;
};

} // namespace platform
