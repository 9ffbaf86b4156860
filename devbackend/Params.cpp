/*
 * Decodes query strings and form bodies. Params::parse splits the text on '&', then splits each
 * pair at its first '=', and percent-decodes both halves with '+' read as a space. Pairs are kept
 * in a vector in the order sent, repeated keys included, and value returns the first match.
 */
#include "devbackend/Params.h"

namespace devbackend {

namespace {
int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}
} // namespace

std::string percentDecode(std::string_view text, bool plusIsSpace)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        // An escape needs two more characters after the '%': a trailing "%4" is copied literally,
        // and so is "%zz".
        if (c == '%' && i + 2 < text.size()) {
            int high = hexValue(text[i + 1]);
            int low = hexValue(text[i + 2]);
            if (high >= 0 && low >= 0) {
                // "%41" gives 4 * 16 + 1 = 65, 'A'. The decoded byte is never decoded again, so
                // "%2541" becomes "%41".
                out.push_back(static_cast<char>(high * 16 + low));
                i += 2;
                continue;
            }
        }
        // An escaped "%2B" has already become '+' above, so only a literal '+' turns into a space.
        out.push_back(plusIsSpace && c == '+' ? ' ' : c);
    }
    return out;
}

Params Params::parse(std::string_view encoded)
{
    Params params;
    while (!encoded.empty()) {
        auto end = encoded.find('&');
        auto pair = encoded.substr(0, end);
        // On the last pair find gives npos, so the rest becomes empty and the loop ends.
        encoded = end == std::string_view::npos ? std::string_view() : encoded.substr(end + 1);
        // Empty pairs, as in "a=1&&b=2" or after a trailing '&', are skipped.
        if (pair.empty())
            continue;
        auto equals = pair.find('=');
        auto key = pair.substr(0, equals);
        // A pair without '=' ("flag") is stored with an empty value, so contains("flag") is true.
        // "a=b=c" gives the value "b=c".
        auto value = equals == std::string_view::npos ? std::string_view() : pair.substr(equals + 1);
        params.add(percentDecode(key, true), percentDecode(value, true));
    }
    return params;
}

void Params::add(std::string key, std::string value) { items_.emplace_back(std::move(key), std::move(value)); }

std::optional<std::string> Params::value(std::string_view key) const
{
    // Linear search; the first pair with the key wins.
    for (const auto& [k, v] : items_) {
        if (k == key)
            return v;
    }
    return std::nullopt;
}

std::vector<std::string> Params::keys() const
{
    std::vector<std::string> keys;
    for (const auto& item : items_)
        keys.push_back(item.first);
    return keys;
}

} // namespace devbackend
