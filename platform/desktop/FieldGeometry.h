#pragma once

#include <QRectF>
#include <cstddef>
#include <string>

namespace platform {

class UIFont;
class UITextField;

// Where a text field's characters lie, in the field's own coordinates, as the window draws them: the text
// sits between the side views that show. While editing, the text is moved left by the scroll the field keeps
// (`UITextField::textScroll`), moved further only as far as it takes to show the caret's end of the selection,
// and never so far that room is left after the text's end; a field not editing shows its start. Painting and
// pointing at a character (a click puts the caret there, a drag selects) use the same answer.
class FieldGeometry {
public:
    // How wide the caret is drawn; the text leaves it this much room at the right edge.
    static constexpr double caretWidth = 2;

    FieldGeometry(const UITextField& field, const QRectF& rect);
    // The same in the field's own bounds, as a pointer on the field and the field's keys see it.
    static FieldGeometry inBounds(const UITextField& field);

    const QRectF& textRect() const { return textRect_; }
    // How far the text is moved left.
    double scroll() const { return scroll_; }
    // The x of the gap before character `index`.
    double xOfCharacter(std::size_t index) const;
    // The gap between characters nearest to `x`.
    std::size_t characterAt(double x) const;

    static double textWidth(const UIFont& font, const std::string& text);

private:
    // The width of the text before character `index`.
    double widthBefore(std::size_t index) const;
    double scrollShowingCaret(double kept) const;

    const UITextField& field_;
    QRectF textRect_;
    double scroll_ = 0;
};

} // namespace platform
