/*
 * Decodes a request token and a status authKey with a ScrambleTables, whose digitOf gives a
 * letter's digit or -1. decodeToken reads a two-letter number at each of tables.tokenPositions in
 * the first 100 letters. It checks each number's range and that it is distinct, then uses each
 * number as an index into the last 124 letters to pick one digit of the time. decodeAuthKey
 * removes the suffix, splits the rest at the dash word into version, region and country, and turns
 * the version's letters into digits and dots. The overloads without tables load them from the
 * shared settings on every call.
 */
#include "devbackend/TokenCodec.h"

#include <algorithm>
#include <vector>

namespace devbackend {

namespace {
constexpr std::size_t firstPartLength = 100;
// 100 + 124 = 224, the length the error message names.
constexpr std::size_t secondPartLength = 124;

bool isASCIILetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

template <class T> platform::Expected<T, std::string> fail(std::string why)
{
    return platform::unexpected(std::move(why));
}

// Always returns at least one part: text without the separator gives itself, "a--b" split at "-"
// gives "a", "" and "b".
std::vector<std::string_view> split(std::string_view text, std::string_view separator)
{
    std::vector<std::string_view> parts;
    for (;;) {
        auto at = text.find(separator);
        parts.push_back(text.substr(0, at));
        if (at == std::string_view::npos)
            return parts;
        text.remove_prefix(at + separator.size());
    }
}

std::string replaceAll(std::string_view text, std::string_view word, std::string_view with)
{
    auto parts = split(text, word);
    // front() exists because split always returns at least one part; "1X2X3" with X replaced by
    // "." gives "1.2.3".
    std::string out(parts.front());
    for (std::size_t i = 1; i < parts.size(); ++i) {
        out += with;
        out += parts[i];
    }
    return out;
}

// Region codes of a locale are two letters, or the three digits of a world area ("419"); three letters
// that all stand for digits can only be such an area.
std::string decodeRegion(std::string_view region, const ScrambleTables& tables)
{
    bool allDigits = region.size() == 3
        && std::all_of(region.begin(), region.end(), [&](char c) { return tables.digitOf(c) >= 0; });
    if (!allDigits)
        return std::string(region);
    std::string digits;
    for (char c : region)
        digits.push_back(static_cast<char>('0' + tables.digitOf(c)));
    return digits;
}
} // namespace

platform::Expected<RequestToken, std::string> decodeToken(std::string_view token, const ScrambleTables& tables)
{
    // The length is checked before any letter is read, so a short token reports its length rather
    // than a bad letter.
    if (token.size() != firstPartLength + secondPartLength)
        return fail<RequestToken>("a token has 224 letters, this one " + std::to_string(token.size()));
    if (!std::all_of(token.begin(), token.end(), isASCIILetter))
        return fail<RequestToken>("a token holds letters only");

    RequestToken decoded;
    for (std::size_t k = 0; k < decoded.numbers.size(); ++k) {
        // The k-th table position starts a pair of letters: the tens digit at `at`, the ones digit
        // right after it.
        auto at = static_cast<std::size_t>(tables.tokenPositions[k]);
        int tens = tables.digitOf(token[at]);
        int ones = tables.digitOf(token[at + 1]);
        if (tens < 0 || ones < 0)
            return fail<RequestToken>("number " + std::to_string(k) + " is not written in digit letters");
        // A tens letter for 4 and a ones letter for 7 give 47.
        int number = tens * 10 + ones;
        // Both bounds are inclusive.
        if (number < tables.tokenNumberMin || number > tables.tokenNumberMax)
            return fail<RequestToken>("number " + std::to_string(k) + " lies outside tokenNumberRange");
        // Only the numbers already decoded are searched, so a repeat is reported at its later
        // index.
        if (std::find(decoded.numbers.begin(), decoded.numbers.begin() + static_cast<long>(k), number)
            != decoded.numbers.begin() + static_cast<long>(k))
            return fail<RequestToken>("number " + std::to_string(k) + " repeats an earlier one");
        decoded.numbers[k] = number;
    }

    // The second part holds letters 100 to 223.
    auto second = token.substr(firstPartLength);
    for (int position : decoded.numbers) {
        // The numbers are taken in decoding order, so numbers[0] picks the first digit of the time
        // and numbers[12] the last.
        int digit = tables.digitOf(second[static_cast<std::size_t>(position)]);
        if (digit < 0)
            return fail<RequestToken>("the time letter at " + std::to_string(position) + " is no digit letter");
        decoded.timeText.push_back(static_cast<char>('0' + digit));
    }
    // A leading zero would leave fewer than 13 significant digits. Thirteen digits stay below
    // 10^13, so std::stoll cannot overflow.
    if (decoded.timeText.front() == '0')
        return fail<RequestToken>("the time " + decoded.timeText + " is no 13-digit millisecond time");
    decoded.milliseconds = std::stoll(decoded.timeText);
    return decoded;
}

platform::Expected<StatusAuthKey, std::string> decodeAuthKey(std::string_view authKey, const ScrambleTables& tables)
{
    if (!authKey.ends_with(tables.authKeySuffix))
        return fail<StatusAuthKey>("an authKey ends with authKeySuffix");
    // The suffix is removed before splitting, so dash words inside it are not counted.
    authKey.remove_suffix(tables.authKeySuffix.size());
    auto parts = split(authKey, tables.authKeyDashWord);
    // Exactly two dash words must occur; a third part or a missing one fails here.
    if (parts.size() != 3)
        return fail<StatusAuthKey>("an authKey has three parts, this one " + std::to_string(parts.size()));

    StatusAuthKey decoded;
    // Dot words become '.' first; every other character must then be a digit letter, and it is
    // written as its digit.
    for (char c : replaceAll(parts[0], tables.authKeyDotWord, ".")) {
        int digit = tables.digitOf(c);
        if (c != '.' && digit < 0)
            return fail<StatusAuthKey>("the version part holds a letter that stands for no digit");
        decoded.version.push_back(c == '.' ? '.' : static_cast<char>('0' + digit));
    }
    if (decoded.version.empty())
        return fail<StatusAuthKey>("the version part is empty");
    for (auto part : { parts[1], parts[2] }) {
        if (!std::all_of(part.begin(), part.end(), isASCIILetter))
            return fail<StatusAuthKey>("region and country are letters only");
    }
    decoded.region = decodeRegion(parts[1], tables);
    // The country is kept as sent; only the region may be turned into digits.
    decoded.country = std::string(parts[2]);
    return decoded;
}

platform::Expected<RequestToken, std::string> decodeToken(std::string_view token)
{
    // An error loading the tables is passed on unchanged as the decoder's error.
    auto tables = ScrambleTables::fromSharedSettings();
    if (!tables)
        return fail<RequestToken>(tables.error());
    return decodeToken(token, tables.value());
}

platform::Expected<StatusAuthKey, std::string> decodeAuthKey(std::string_view authKey)
{
    auto tables = ScrambleTables::fromSharedSettings();
    if (!tables)
        return fail<StatusAuthKey>(tables.error());
    return decodeAuthKey(authKey, tables.value());
}

} // namespace devbackend
