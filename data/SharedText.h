#pragma once

#include <cstddef>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>

// An immutable text shared by every copy: copying a record that holds a picture costs a reference, not
// the picture's bytes, so a screen can take a list of thousands of entries, change one and hand it back
// without copying the pictures. Its bytes are either its own or a piece of a larger buffer that it keeps
// alive (a stored document's bytes, so a load never copies the pictures out of them). It knows whether it
// is valid UTF-8 (checked once, when it is made), so a list is checked for encoding in a time that grows
// with its entries, not with its bytes.
class SharedText {
public:
    SharedText();
    SharedText(std::string text);
    SharedText(const char* text)
        : SharedText(std::string(text))
    {
    }
    // A text the caller knows to be valid UTF-8 (a JSON parser checked it), made its own.
    static SharedText validUTF8(std::string_view text);
    // A piece of a buffer that `owner` keeps alive, known to be valid UTF-8; the text keeps the owner.
    static SharedText validUTF8Within(std::shared_ptr<const void> owner, std::string_view text);

    operator std::string_view() const { return view(); }
    std::string_view view() const { return { bytes_.get(), size_ }; }
    const char* data() const { return bytes_.get(); }
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    bool isValidUTF8() const { return validUTF8_; }

    friend bool operator==(const SharedText& a, const SharedText& b)
    {
        return a.size_ == b.size_ && (a.bytes_ == b.bytes_ || a.view() == b.view());
    }
    friend std::ostream& operator<<(std::ostream& out, const SharedText& text) { return out << text.view(); }

private:
    SharedText(std::shared_ptr<const char> bytes, std::size_t size, bool validUTF8)
        : bytes_(std::move(bytes))
        , size_(size)
        , validUTF8_(validUTF8)
    {
    }
    static SharedText owning(std::string text, bool validUTF8);

    std::shared_ptr<const char> bytes_;
    std::size_t size_ = 0;
    bool validUTF8_ = true;
};
