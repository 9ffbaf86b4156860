#pragma once

#include <optional>
#include <string>

namespace platform {

// A URL formed from a text. Like the platform's URL(string:), forming fails for the empty text and for a
// text with characters a URL cannot hold unescaped (spaces, non-ASCII letters, a stray "%").
class URL {
public:
    static std::optional<URL> fromString(const std::string& text);
    static URL fileURL(const std::string& path);

    const std::string& absoluteString() const { return text_; }
    // Lower-case scheme ("https"), empty for a relative reference.
    std::string scheme() const;
    std::string host() const;
    // The path component, with percent escapes still in place.
    std::string path() const;
    std::string query() const;
    bool isFileURL() const { return scheme() == "file"; }

private:
    explicit URL(std::string text)
        : text_(std::move(text))
    {
    }
    std::string text_;
};

} // namespace platform
