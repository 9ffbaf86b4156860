#include "platform/desktop/FieldGeometry.h"

#include "platform/desktop/FontBook.h"
#include "platform/ui/TextCharacters.h"
#include "platform/ui/UITextField.h"

#include <algorithm>
#include <cmath>

namespace platform {

FieldGeometry::FieldGeometry(const UITextField& field, const QRectF& rect)
    : field_(field)
    , textRect_(rect)
{
    if (auto left = field.leftView(); left && left->superview() && !left->isHidden())
        textRect_.setLeft(std::max(textRect_.left(), left->frame().maxX()));
    if (auto right = field.rightView(); right && right->superview() && !right->isHidden())
        textRect_.setRight(std::min(textRect_.right(), right->frame().minX()));
    if (field.isEditing()) {
        const std::string& text = field.text();
        const std::size_t caret = field.caretPosition().value_or(characterCount(text));
        const double caretX = textWidth(field.font(), text.substr(0, byteOffsetOfCharacter(text, caret)));
        scroll_ = std::max(0.0, caretX - textRect_.width() + 2);
    }
}

double FieldGeometry::textWidth(const UIFont& font, const std::string& text)
{
    return FontBook::shared().metrics(font).horizontalAdvance(QString::fromStdString(text));
}

double FieldGeometry::xOfCharacter(std::size_t index) const
{
    const std::string& text = field_.text();
    return textRect_.left() + textWidth(field_.font(), text.substr(0, byteOffsetOfCharacter(text, index))) - scroll_;
}

std::size_t FieldGeometry::characterAt(double x) const
{
    const std::size_t count = characterCount(field_.text());
    std::size_t best = 0;
    double bestDistance = std::fabs(xOfCharacter(0) - x);
    for (std::size_t i = 1; i <= count; ++i) {
        const double distance = std::fabs(xOfCharacter(i) - x);
        if (distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}

} // namespace platform
