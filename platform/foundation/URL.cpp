/*
 * Checks URL text and takes it apart without decoding it. fromString accepts a string only when
 * every byte is an allowed URI character or a complete %XX escape, with at most one '#' and with
 * brackets only around the host. fileURL percent-escapes a path itself. scheme, host, path and
 * query each rescan the stored text from schemeEnd and the "//" authority marker, and return ""
 * when their part is absent.
 */
#include "platform/foundation/URL.h"

#include <cctype>
#include <cstring>

namespace platform {

namespace {
// The unreserved and reserved URI characters; '%' is handled separately, and other bytes such as
// spaces are rejected.
bool isAllowed(unsigned char c) { return std::isalnum(c) || std::strchr("-._~:/?#[]@!$&'()*+,;=", c) != nullptr; }

bool isHex(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }

std::size_t schemeEnd(const std::string& text)
{
    auto colon = text.find(':');
    // A scheme needs a leading letter and then only letters, digits, '+', '-' or '.'. In "a/b:c"
    // the '/' fails that, so the text counts as having no scheme.
    if (colon == std::string::npos || colon == 0 || !std::isalpha(static_cast<unsigned char>(text[0])))
        return std::string::npos;
    for (std::size_t i = 1; i < colon; ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (!std::isalnum(c) && c != '+' && c != '-' && c != '.')
            return std::string::npos;
    }
    return colon;
}

// Square brackets only belong around an IPv6 literal in the authority; elsewhere they must be escaped.
bool bracketsWellPlaced(const std::string& text)
{
    auto firstBracket = text.find_first_of("[]");
    if (firstBracket == std::string::npos)
        return true;
    auto end = schemeEnd(text);
    std::size_t start = end == std::string::npos ? 0 : end + 1;
    // Brackets in text with no authority are rejected.
    if (text.compare(start, 2, "//") != 0)
        return false;
    start += 2;
    auto stop = text.find_first_of("/?#", start);
    std::string authority = text.substr(start, stop == std::string::npos ? std::string::npos : stop - start);
    // Brackets after the authority, in the path, query or fragment, are rejected.
    if (stop != std::string::npos && text.find_first_of("[]", stop) != std::string::npos)
        return false;
    // Userinfo up to the last '@' is dropped: "u@[::1]:80" becomes "[::1]:80".
    if (auto at = authority.rfind('@'); at != std::string::npos)
        authority.erase(0, at + 1);
    auto close = authority.find(']');
    if (authority.empty() || authority[0] != '[' || close == std::string::npos)
        return false;
    // The authority needs exactly one '[' at the start and one ']', followed by nothing or a port.
    if (authority.find_first_of("[]", 1) != close || authority.find_first_of("[]", close + 1) != std::string::npos)
        return false;
    std::string rest = authority.substr(close + 1);
    return rest.empty() || rest[0] == ':';
}
} // namespace

std::optional<URL> URL::fromString(const std::string& text)
{
    if (text.empty())
        return std::nullopt;
    for (std::size_t i = 0; i < text.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '%') {
            // An escape needs two hex digits after the '%': "a%4" has i=1 and size 3, so it is
            // rejected.
            if (i + 2 >= text.size() || !isHex(text[i + 1]) || !isHex(text[i + 2]))
                return std::nullopt;
            continue;
        }
        if (!isAllowed(c))
            return std::nullopt;
    }
    // A fragment holds no second "#".
    if (auto hash = text.find('#'); hash != std::string::npos && text.find('#', hash + 1) != std::string::npos)
        return std::nullopt;
    if (!bracketsWellPlaced(text))
        return std::nullopt;
    return URL(text);
}

URL URL::fileURL(const std::string& path)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string escaped = "file://";
    for (unsigned char c : path) {
        // '/' and the other listed characters stay as they are. Any other byte becomes %XX, high
        // nibble first, so a space becomes "%20".
        if (std::isalnum(c) || std::strchr("-._~/!$&'()*+,;=:@", c)) {
            escaped.push_back(static_cast<char>(c));
        } else {
            escaped.push_back('%');
            escaped.push_back(hex[c >> 4]);
            escaped.push_back(hex[c & 15]);
        }
    }
    return URL(escaped);
}

std::string URL::scheme() const
{
    auto end = schemeEnd(text_);
    if (end == std::string::npos)
        return "";
    std::string scheme = text_.substr(0, end);
    // The scheme is lower-cased, so "HTTP:" gives "http".
    for (char& c : scheme)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return scheme;
}

std::string URL::host() const
{
    auto end = schemeEnd(text_);
    std::size_t start = end == std::string::npos ? 0 : end + 1;
    if (text_.compare(start, 2, "//") != 0)
        return "";
    start += 2;
    auto stop = text_.find_first_of("/?#", start);
    std::string authority = text_.substr(start, stop == std::string::npos ? std::string::npos : stop - start);
    if (auto at = authority.rfind('@'); at != std::string::npos)
        authority.erase(0, at + 1);
    // An IPv6 host keeps its brackets ("[::1]"); any other host loses its port, so "host:8080"
    // gives "host".
    if (!authority.empty() && authority[0] == '[')
        return authority.substr(0, authority.find(']') + 1);
    return authority.substr(0, authority.find(':'));
}

std::string URL::path() const
{
    auto end = schemeEnd(text_);
    std::size_t start = end == std::string::npos ? 0 : end + 1;
    // With an authority, the path starts at the first '/', '?' or '#' after it; text with none of
    // these has an empty path.
    if (text_.compare(start, 2, "//") == 0) {
        start = text_.find_first_of("/?#", start + 2);
        if (start == std::string::npos)
            return "";
    }
    auto stop = text_.find_first_of("?#", start);
    return text_.substr(start, stop == std::string::npos ? std::string::npos : stop - start);
}

std::string URL::query() const
{
    // A "?" inside the fragment starts no query.
    auto hash = text_.find('#');
    auto q = text_.find('?');
    if (q == std::string::npos || (hash != std::string::npos && hash < q))
        return "";
    // The query excludes the '?' and stops before any fragment.
    return text_.substr(q + 1, hash == std::string::npos ? std::string::npos : hash - q - 1);
}

} // namespace platform
