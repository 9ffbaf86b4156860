#pragma once

#include <cstddef>
#include <string>

namespace platform {

class UITextField;

// A range of a text field's text, in characters (see TextCharacters.h).
struct UITextRange {
    std::size_t start = 0;
    std::size_t end = 0;
    std::size_t length() const { return end - start; }
    bool operator==(const UITextRange&) const = default;
};

// What a text field asks and tells its delegate; every method is optional.
class UITextFieldDelegate {
public:
    virtual ~UITextFieldDelegate() = default;
    virtual bool textFieldShouldBeginEditing(UITextField&) { return true; }
    virtual void textFieldDidBeginEditing(UITextField&) { }
    virtual bool textFieldShouldEndEditing(UITextField&) { return true; }
    virtual void textFieldDidEndEditing(UITextField&) { }
    virtual bool textFieldShouldChangeCharactersInRange(UITextField&, UITextRange, const std::string&) { return true; }
    virtual bool textFieldShouldReturn(UITextField&) { return true; }
};

} // namespace platform
