/*
 * Works out a field's text box and scroll once, at construction, and answers character positions
 * from them. Widths are measured on prefixes of the text with FontBook metrics, so hit tests match
 * what is painted.
 */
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
    // A side view narrows the box only when it is set, in a superview and not hidden; max and min
    // keep the box inside rect.
    if (auto left = field.leftView(); left && left->superview() && !left->isHidden())
        textRect_.setLeft(std::max(textRect_.left(), left->frame().maxX()));
    if (auto right = field.rightView(); right && right->superview() && !right->isHidden())
        textRect_.setRight(std::min(textRect_.right(), right->frame().minX()));
    if (field.isEditing())
        scroll_ = scrollShowingCaret(field.textScroll());
}

FieldGeometry FieldGeometry::inBounds(const UITextField& field)
{
    const CGRect b = field.bounds();
    return FieldGeometry(field, QRectF(0, 0, b.width(), b.height()));
}

double FieldGeometry::scrollShowingCaret(double kept) const
{
    const std::size_t count = characterCount(field_.text());
    const double caretX = widthBefore(field_.caretPosition().value_or(count));
    const double room = textRect_.width() - caretWidth;
    // A text made shorter or a field made wider leaves no room after the text's end.
    double scroll = std::min(kept, widthBefore(count) - room);
    // The text moves only when the caret would leave the box, and only as far as brings it back to the edge.
    scroll = std::max(std::min(scroll, caretX), caretX - room);
    return std::max(scroll, 0.0);
}

double FieldGeometry::widthBefore(std::size_t index) const
{
    const std::string& text = field_.text();
    // index counts characters, so it is turned into a byte offset before the string is cut.
    return textWidth(field_.font(), text.substr(0, byteOffsetOfCharacter(text, index)));
}

double FieldGeometry::textWidth(const UIFont& font, const std::string& text)
{
    return FontBook::shared().metrics(font).horizontalAdvance(QString::fromStdString(text));
}

double FieldGeometry::xOfCharacter(std::size_t index) const { return textRect_.left() + widthBefore(index) - scroll_; }

std::size_t FieldGeometry::characterAt(double x) const
{
    const std::size_t count = characterCount(field_.text());
    // Every gap from 0 through count is tried; on a tie the earlier gap wins, and an empty text
    // yields 0.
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
