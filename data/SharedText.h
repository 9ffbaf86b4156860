#pragma once

#include <cstddef>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>

// An immutable text shared by every copy: copying a record that holds a picture costs a reference, not
// the picture's bytes, so a screen can take a list of thousands of entries, change one and hand it back
// without copying the pictures. It knows whether it is valid UTF-8 (checked once, when it is made), so a
// list is checked for encoding in a time that grows with its entries, not with its bytes.
class SharedText {
public:
    SharedText();
    SharedText(std::string text);
    SharedText(const char* text)
        : SharedText(std::string(text))
    {
    }
    // A text the caller knows to be valid UTF-8 (a JSON parser checked it).
    static SharedText validUTF8(std::string_view text);

    const std::string& str() const { return *text_; }
    operator const std::string&() const { return *text_; }
    operator std::string_view() const { return *text_; }
    std::string_view view() const { return *text_; }
    std::size_t size() const { return text_->size(); }
    bool empty() const { return text_->empty(); }
    const char* c_str() const { return text_->c_str(); }
    bool isValidUTF8() const { return validUTF8_; }

    friend bool operator==(const SharedText& a, const SharedText& b)
    {
        return a.text_ == b.text_ || *a.text_ == *b.text_;
    }
    friend std::ostream& operator<<(std::ostream& out, const SharedText& text) { return out << *text.text_; }

private:
    SharedText(std::shared_ptr<const std::string> text, bool validUTF8)
        : text_(std::move(text))
        , validUTF8_(validUTF8)
    {
    }

    std::shared_ptr<const std::string> text_;
    bool validUTF8_ = true;
};
