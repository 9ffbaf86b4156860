/*
 * Implements a one-line text field whose editing state, caret selection and side views change
 * together. becomeFirstResponder starts editing only when the field is in a window, enabled and
 * visible, and both the delegate and the window accept it; the caret then goes to the end of the
 * text. insertText, deleteBackward and deleteForward all go through replace, which asks the
 * delegate, edits the UTF-8 text at character offsets and sends editingChanged. placeSideViews
 * runs again after each change to the side views, their modes, the editing state or the layout, so
 * each side view is attached only while its mode shows it.
 */
#include "platform/ui/UITextField.h"

#include "platform/ui/TextCharacters.h"
#include "platform/ui/UIWindow.h"

#include <algorithm>

namespace platform {

UITextField::UITextField() = default;

void UITextField::setText(std::optional<std::string> text)
{
    // A null text is stored as empty. A selection exists only while editing, so outside editing no
    // caret is created.
    text_ = text.value_or("");
    if (selection_) {
        // Setting the text puts the caret at its end.
        auto end = characterCount(text_);
        selection_ = UITextRange { end, end };
    }
}

void UITextField::setPlaceholder(std::string placeholder)
{
    // The plain setter also fills the attributed placeholder, so both getters stay in step.
    placeholder_ = { std::move(placeholder), {} };
    attributedPlaceholder_ = placeholder_;
}

void UITextField::setAttributedPlaceholder(std::optional<NSAttributedString> placeholder)
{
    attributedPlaceholder_ = std::move(placeholder);
    // Clearing the attributed placeholder leaves an empty plain one.
    placeholder_ = attributedPlaceholder_.value_or(NSAttributedString {});
}

void UITextField::setSelectedTextRange(std::optional<UITextRange> range)
{
    // Ignored outside editing, so a range set at that time never takes effect.
    if (!editing_ || !range)
        return;
    auto count = characterCount(text_);
    // Clamps the range into the text. For a 5-character text, {7, 9} becomes {5, 5} and {3, 1}
    // becomes {3, 3}.
    range->start = std::min(range->start, count);
    range->end = std::clamp(range->end, range->start, count);
    selection_ = range;
    caretAtStart_ = false;
}

void UITextField::selectFrom(std::size_t anchor, std::size_t caret)
{
    setSelectedTextRange(UITextRange { std::min(anchor, caret), std::max(anchor, caret) });
    // Records which end the caret is on after the setter has reset the flag. selectFrom(6, 2)
    // selects {2, 6} with the caret at 2. When not editing, selection_ is empty and the flag stays
    // false.
    caretAtStart_ = selection_ && caret < anchor;
}

std::optional<std::size_t> UITextField::caretPosition() const
{
    if (!selection_)
        return std::nullopt;
    return caretAtStart_ ? selection_->start : selection_->end;
}

void UITextField::setLeftView(std::shared_ptr<UIView> view)
{
    // The old view is detached before the new one is stored, so swapping views never leaves the
    // old one in the field.
    if (leftView_)
        leftView_->removeFromSuperview();
    leftView_ = std::move(view);
    placeSideViews();
}

void UITextField::setLeftViewMode(UITextFieldViewMode mode)
{
    leftMode_ = mode;
    placeSideViews();
}

void UITextField::setRightView(std::shared_ptr<UIView> view)
{
    if (rightView_)
        rightView_->removeFromSuperview();
    rightView_ = std::move(view);
    placeSideViews();
}

void UITextField::setRightViewMode(UITextFieldViewMode mode)
{
    rightMode_ = mode;
    placeSideViews();
}

bool UITextField::shows(UITextFieldViewMode mode) const
{
    switch (mode) {
    case UITextFieldViewMode::never:
        return false;
    case UITextFieldViewMode::whileEditing:
        return editing_;
    case UITextFieldViewMode::unlessEditing:
        return !editing_;
    case UITextFieldViewMode::always:
        return true;
    }
    // Reached only for a value outside the enum's named cases.
    return false;
}

void UITextField::placeSideViews()
{
    // A side view is a subview only while its mode shows it, at its end of the field, vertically centred.
    CGRect b = bounds();
    if (leftView_) {
        if (shows(leftMode_)) {
            // Added only when not already a subview of this field, so repeated layouts do not move
            // it to the front of the subview order.
            if (leftView_->superview().get() != this)
                addSubview(leftView_);
            CGRect f = leftView_->frame();
            // The view keeps its own size. In a field 30 high, a view 20 high sits at y = 5.
            leftView_->setFrame({ 0, (b.height() - f.height()) / 2, f.width(), f.height() });
        } else {
            leftView_->removeFromSuperview();
        }
    }
    if (rightView_) {
        if (shows(rightMode_)) {
            if (rightView_->superview().get() != this)
                addSubview(rightView_);
            CGRect f = rightView_->frame();
            // Right-aligned: in a field 200 wide, a view 24 wide starts at x = 176.
            rightView_->setFrame({ b.width() - f.width(), (b.height() - f.height()) / 2, f.width(), f.height() });
        } else {
            rightView_->removeFromSuperview();
        }
    }
}

void UITextField::layoutSubviews()
{
    UIControl::layoutSubviews();
    placeSideViews();
}

bool UITextField::becomeFirstResponder()
{
    if (editing_)
        return true;
    auto w = window();
    // Fails without a window, when disabled, or when the field or an ancestor is hidden or nearly
    // transparent.
    if (!w || !isEnabled() || !isVisibleInHierarchy())
        return false;
    if (auto d = delegate_.lock(); d && !d->textFieldShouldBeginEditing(*this))
        return false;
    // The window must accept the field before any editing state changes, so a refusal leaves the
    // field as it was.
    if (!w->makeFirstResponder(sharedAs<UIResponder>()))
        return false;
    editing_ = true;
    auto end = characterCount(text_);
    // Editing always begins with the caret after the last character.
    selection_ = UITextRange { end, end };
    placeSideViews();
    sendActions(UIControlEvents::editingDidBegin);
    if (auto d = delegate_.lock())
        d->textFieldDidBeginEditing(*this);
    return true;
}

bool UITextField::resignFirstResponder()
{
    if (!editing_)
        return true;
    if (auto d = delegate_.lock(); d && !d->textFieldShouldEndEditing(*this))
        return false;
    editing_ = false;
    // Dropping the selection makes caretPosition, insertText and the delete methods report nothing
    // once editing ends.
    selection_.reset();
    if (auto w = window())
        w->clearFirstResponder(this);
    placeSideViews();
    sendActions(UIControlEvents::editingDidEnd);
    if (auto d = delegate_.lock())
        d->textFieldDidEndEditing(*this);
    return true;
}

bool UITextField::replace(UITextRange range, const std::string& replacement)
{
    if (!editing_)
        return false;
    if (auto d = delegate_.lock(); d && !d->textFieldShouldChangeCharactersInRange(*this, range, replacement))
        return false;
    // Range bounds count characters. Converting them to byte offsets lets multi-byte characters be
    // replaced whole.
    std::size_t from = byteOffsetOfCharacter(text_, range.start);
    std::size_t to = byteOffsetOfCharacter(text_, range.end);
    text_.replace(from, to - from, replacement);
    // The caret goes after the inserted text; count from the start so combining input joins correctly.
    std::size_t caret = characterCount(std::string_view(text_).substr(0, from + replacement.size()));
    selection_ = UITextRange { caret, caret };
    sendActions(UIControlEvents::editingChanged);
    return true;
}

bool UITextField::insertText(const std::string& text)
{
    if (!editing_ || !selection_)
        return false;
    return replace(*selection_, text);
}

bool UITextField::deleteBackward()
{
    if (!editing_ || !selection_)
        return false;
    UITextRange range = *selection_;
    if (range.length() == 0) {
        // With an empty selection there is nothing to delete at the start. Otherwise the range
        // widens one character back, so a caret at 4 removes {3, 4}.
        if (range.start == 0)
            return false;
        range.start -= 1;
    }
    return replace(range, "");
}

bool UITextField::deleteForward()
{
    if (!editing_ || !selection_)
        return false;
    UITextRange range = *selection_;
    if (range.length() == 0) {
        // With the caret at the end there is no next character. Otherwise a caret at 2 removes {2,
        // 3}.
        if (range.end >= characterCount(text_))
            return false;
        range.end += 1;
    }
    return replace(range, "");
}

bool UITextField::returnKeyPressed()
{
    if (!editing_)
        return false;
    if (auto d = delegate_.lock(); d && !d->textFieldShouldReturn(*this))
        return false;
    // The field stays editing, because returnKeyPressed itself does not resign first responder.
    sendActions(UIControlEvents::editingDidEndOnExit);
    return true;
}

void UITextField::describe(std::ostream& out) const
{
    UIControl::describe(out);
    // The placeholder is described only while the text is empty.
    if (text_.empty() && !placeholder_.string.empty())
        out << " placeholder=\"" << placeholder_.string << "\"";
    if (editing_)
        out << " editing";
}

} // namespace platform
