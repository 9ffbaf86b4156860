#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// A range of a text, counted in UTF-16 code units as the platform's texts count.
struct TextRange {
    std::size_t location = 0;
    std::size_t length = 0;
    bool operator==(const TextRange&) const = default;
};

// The length of a UTF-8 text in UTF-16 code units (a character outside the BMP counts two; a byte that
// is not valid UTF-8 counts as one replacement character).
std::size_t utf16Length(const std::string& text);

struct TextCheckingResult {
    enum class Type { link };
    Type type = Type::link;
    TextRange range;
    // The address as a URL text: a web address without a scheme gets "http://", an e-mail address "mailto:".
    std::string url;
};

// Finds links in text: web addresses with a scheme ("https://host/path", any "scheme://"), web
// addresses without one ("www.host.tld/path", "host.tld") whose top-level domain is a real one (the
// public suffix list), and e-mail addresses. A link ends at white space; closing punctuation at its end
// (a full stop, a comma, an unmatched bracket) is not part of it.
class DataDetector {
public:
    std::optional<TextCheckingResult> firstMatch(const std::string& text, TextRange range) const;
    std::vector<TextCheckingResult> matches(const std::string& text, TextRange range) const;

    // Whether `label` (any case, UTF-8) is a top-level domain.
    static bool isTopLevelDomain(const std::string& label);
};

} // namespace platform
