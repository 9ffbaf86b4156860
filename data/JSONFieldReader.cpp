/*
 * Rewrites JSON text so that a parser can convert every number in it. Each number is measured by
 * the JSON grammar, then tested against the int64 range when it is written whole, or the double
 * range otherwise, and replaced by 1e300 when it falls outside. Strings are skipped whole, so
 * digits inside them are never touched.
 */
#include "data/JSONFieldReader.h"

#include <cerrno>
#include <charconv>
#include <cstdlib>

namespace {
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The length of the JSON number at the start of `text`, or 0 when it is not one by the JSON grammar.
std::size_t numberLength(std::string_view text, bool& whole)
{
    // `whole` is set only once an integer part is found, and a fraction or exponent clears it.
    // Example: "-0.5e+3," gives 7 with whole false, "012" gives 1 because a leading zero ends the
    // integer part, and "-" gives 0.
    std::size_t i = 0;
    auto digits = [&] {
        std::size_t start = i;
        while (i < text.size() && isDigit(text[i]))
            ++i;
        return i - start;
    };
    if (i < text.size() && text[i] == '-')
        ++i;
    if (i < text.size() && text[i] == '0')
        ++i;
    else if (digits() == 0)
        return 0;
    whole = true;
    if (i < text.size() && text[i] == '.') {
        ++i;
        whole = false;
        if (digits() == 0)
            return 0;
    }
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        whole = false;
        if (i < text.size() && (text[i] == '+' || text[i] == '-'))
            ++i;
        if (digits() == 0)
            return 0;
    }
    return i;
}

bool isOutOfRange(std::string_view number, bool whole)
{
    if (whole) {
        std::int64_t value = 0;
        auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
        return error == std::errc::result_out_of_range;
    }
    const std::string copy(number);
    errno = 0;
    const double value = std::strtod(copy.c_str(), nullptr);
    return errno == ERANGE && value != 0; // an overflow; a tiny number reads as 0 or close to it
}
} // namespace

std::string JSONFieldReader::withNumbersInRange(std::string_view json)
{
    std::string out;
    out.reserve(json.size());
    for (std::size_t i = 0; i < json.size();) {
        const char c = json[i];
        if (c == '"') {
            // A string, escapes included, is copied as it stands.
            std::size_t end = i + 1;
            // A backslash skips the byte after it, so an escaped quote never ends the string. An
            // unterminated string runs to the end of the text, and the clamp below keeps that in
            // bounds.
            while (end < json.size() && json[end] != '"')
                end += json[end] == '\\' ? 2 : 1;
            end = std::min(end + 1, json.size());
            out.append(json.substr(i, end - i));
            i = end;
            continue;
        }
        if (c == '-' || isDigit(c)) {
            bool whole = false;
            const std::size_t length = numberLength(json.substr(i), whole);
            if (length > 0 && isOutOfRange(json.substr(i, length), whole)) {
                out.append("1e300");
                i += length;
                continue;
            }
            // At least one byte is copied, so a lone '-' or a malformed number still moves the
            // scan on; the parser then refuses it itself.
            const std::size_t copied = std::max<std::size_t>(length, 1);
            out.append(json.substr(i, copied));
            i += copied;
            continue;
        }
        out.push_back(c);
        ++i;
    }
    return out;
}
