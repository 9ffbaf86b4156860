#pragma once

#include "platform/ui/NSAttributedString.h"
#include "platform/ui/UIControl.h"
#include "platform/ui/UIFont.h"
#include "platform/ui/UITextFieldDelegate.h"

#include <memory>
#include <optional>
#include <string>

namespace platform {

enum class UITextFieldViewMode { never, whileEditing, unlessEditing, always };
enum class UITextAutocapitalizationType { none = 0, words = 1, sentences = 2, allCharacters = 3 };
enum class UIReturnKeyType {
    defaultKey,
    go,
    google,
    join,
    next,
    route,
    search,
    send,
    yahoo,
    done,
    emergencyCall,
    continueKey
};

// A one-line editable text. Editing goes through the keyboard entry points (insertText, deleteBackward,
// returnKeyPressed), which ask the delegate and send the editing events as typing on the phone does;
// setting `text` from code sends no event.
class UITextField : public UIControl {
public:
    UITextField();

    const std::string& text() const { return text_; }
    void setText(std::optional<std::string> text);
    const std::string& placeholder() const { return placeholder_.string; }
    void setPlaceholder(std::string placeholder);
    const std::optional<NSAttributedString>& attributedPlaceholder() const { return attributedPlaceholder_; }
    void setAttributedPlaceholder(std::optional<NSAttributedString> placeholder);
    const UIFont& font() const { return font_; }
    void setFont(const UIFont& font) { font_ = font; }
    const UIColor& textColor() const { return textColor_; }
    void setTextColor(const UIColor& color) { textColor_ = color; }

    std::weak_ptr<UITextFieldDelegate> delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<UITextFieldDelegate> delegate) { delegate_ = std::move(delegate); }

    // Present while the field is editing.
    const std::optional<UITextRange>& selectedTextRange() const { return selection_; }
    // Puts the caret at the range's end.
    void setSelectedTextRange(std::optional<UITextRange> range);
    // Selects from `anchor` to `caret`, in either order: the caret is the end that moves (a drag, Shift with
    // a key) and that the field keeps in sight.
    void selectFrom(std::size_t anchor, std::size_t caret);
    // The caret's end of the selection; absent while the field is not editing.
    std::optional<std::size_t> caretPosition() const;

    // How far a front end that draws the field has moved its text left while editing, in points: view state it
    // keeps from the text as it measures it, so that the text moves only when the caret would leave the box and
    // a click lands on the character that showed under it. A field not editing shows its start.
    double textScroll() const { return textScroll_; }
    void setTextScroll(double scroll) { textScroll_ = scroll; }

    std::shared_ptr<UIView> leftView() const { return leftView_; }
    void setLeftView(std::shared_ptr<UIView> view);
    UITextFieldViewMode leftViewMode() const { return leftMode_; }
    void setLeftViewMode(UITextFieldViewMode mode);
    std::shared_ptr<UIView> rightView() const { return rightView_; }
    void setRightView(std::shared_ptr<UIView> view);
    UITextFieldViewMode rightViewMode() const { return rightMode_; }
    void setRightViewMode(UITextFieldViewMode mode);

    UITextAutocapitalizationType autocapitalizationType() const { return autocapitalization_; }
    void setAutocapitalizationType(UITextAutocapitalizationType type) { autocapitalization_ = type; }
    UIReturnKeyType returnKeyType() const { return returnKey_; }
    void setReturnKeyType(UIReturnKeyType type) { returnKey_ = type; }
    bool isEditing() const { return editing_; }

    bool canBecomeFirstResponder() const override { return isEnabled(); }
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;
    bool isFirstResponder() const override { return editing_; }

    // Keyboard entry points; false when the field is not editing or the delegate refused the change.
    bool insertText(const std::string& text);
    bool deleteBackward();
    // The delete-forward key: the selection, else the character after the caret.
    bool deleteForward();
    // The return key: asks the delegate, then sends editingDidEndOnExit when it agreed.
    bool returnKeyPressed();

    void layoutSubviews() override;
    std::string visibleText() const override { return text_; }
    void describe(std::ostream& out) const override;

private:
    bool replace(UITextRange range, const std::string& replacement);
    bool shows(UITextFieldViewMode mode) const;
    void placeSideViews();

    std::string text_;
    NSAttributedString placeholder_;
    std::optional<NSAttributedString> attributedPlaceholder_;
    UIFont font_ = UIFont::systemFont(17);
    UIColor textColor_ = UIColor::black();
    std::weak_ptr<UITextFieldDelegate> delegate_;
    std::optional<UITextRange> selection_;
    bool caretAtStart_ = false;
    double textScroll_ = 0;
    std::shared_ptr<UIView> leftView_, rightView_;
    UITextFieldViewMode leftMode_ = UITextFieldViewMode::never, rightMode_ = UITextFieldViewMode::never;
    UITextAutocapitalizationType autocapitalization_ = UITextAutocapitalizationType::sentences;
    UIReturnKeyType returnKey_ = UIReturnKeyType::defaultKey;
    bool editing_ = false;
};

} // namespace platform
