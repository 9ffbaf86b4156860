/*
 * Builds and checks the substitution tables from a JSON object or from the settings. fromSettings
 * copies the six named settings into one object and hands it to fromJSON. fromJSON checks each
 * value in a fixed order and stops at the first unusable one, with a message that names it.
 * digitOf then maps a letter back to its digit through its index in digitLetters.
 */
#include "data/ScrambleTables.h"

#include "platform/foundation/Settings.h"

#include <algorithm>
#include <set>

namespace {
using Result = platform::Expected<ScrambleTables, std::string>;

// Only unaccented ASCII letters pass; digits, punctuation and the bytes of multi-byte UTF-8
// characters all fail.
bool isASCIILetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// A word is a JSON string of exactly `length` ASCII letters; any other JSON type fails, including
// the null that stands for a missing key.
bool isWord(const nlohmann::json& value, std::size_t length)
{
    if (!value.is_string())
        return false;
    const auto& text = value.get_ref<const std::string&>();
    return text.size() == length && std::all_of(text.begin(), text.end(), isASCIILetter);
}

// Sorting a copy lets one pass check both the range and the spacing of neighbours. For example, 4,
// 6 and 9 pass with gaps of 2 and 3, while 5 next to 6 fails with a gap of 1.
std::optional<std::string> checkPositions(const std::array<int, 13>& positions)
{
    auto sorted = positions;
    std::sort(sorted.begin(), sorted.end());
    for (std::size_t i = 0; i < sorted.size(); ++i) {
        if (sorted[i] < 0 || sorted[i] > 98)
            return "tokenPositions must lie between 0 and 98";
        if (i > 0 && sorted[i] - sorted[i - 1] < 2)
            return "tokenPositions must be neither equal nor adjacent";
    }
    return std::nullopt;
}

Result fail(std::string why) { return platform::unexpected(std::move(why)); }
} // namespace

Result ScrambleTables::fromJSON(const nlohmann::json& values)
{
    if (!values.is_object())
        return fail("the tables are no JSON object");
    ScrambleTables tables;
    // value() with a null default turns a missing key into null, which isWord then rejects.
    auto digits = values.value("digitLetters", nlohmann::json());
    if (!isWord(digits, 10))
        return fail("digitLetters must be ten letters");
    tables.digitLetters = digits.get<std::string>();
    // Counting the distinct characters catches repeats: ten letters with one letter repeated give
    // only nine.
    if (std::set<char>(tables.digitLetters.begin(), tables.digitLetters.end()).size() != 10)
        return fail("digitLetters must be ten distinct letters");

    auto positions = values.value("tokenPositions", nlohmann::json());
    if (!positions.is_array() || positions.size() != 13)
        return fail("tokenPositions must be a list of 13 whole numbers");
    for (std::size_t k = 0; k < 13; ++k) {
        if (!positions[k].is_number_integer())
            return fail("tokenPositions must be a list of 13 whole numbers");
        tables.tokenPositions[k] = positions[k].get<int>();
    }
    if (auto problem = checkPositions(tables.tokenPositions))
        return fail(*problem);

    auto range = values.value("tokenNumberRange", nlohmann::json());
    // Both ends must be JSON integers; a float such as 12.0 fails is_number_integer.
    if (!range.is_array() || range.size() != 2 || !range[0].is_number_integer() || !range[1].is_number_integer())
        return fail("tokenNumberRange must be two whole numbers");
    // The check below needs max minus min to be at least 12, which means at least 13 numbers. For
    // example, 10 to 22 passes, while 10 to 21 holds only 12 numbers and fails.
    tables.tokenNumberMin = range[0].get<int>();
    tables.tokenNumberMax = range[1].get<int>();
    // Every number is written with two digits and must be a position in the token's 124-letter part.
    if (tables.tokenNumberMin < 10 || tables.tokenNumberMax > 99 || tables.tokenNumberMax - tables.tokenNumberMin < 12)
        return fail("tokenNumberRange must hold at least 13 two-digit numbers");

    // Every word is checked before any is stored. The message names the key and the length wanted,
    // for example "authKeySuffix must be 10 letters".
    for (auto [key, length] :
        { std::pair { "authKeyDashWord", 7 }, { "authKeyDotWord", 7 }, { "authKeySuffix", 10 } }) {
        auto word = values.value(key, nlohmann::json());
        if (!isWord(word, static_cast<std::size_t>(length)))
            return fail(std::string(key) + " must be " + std::to_string(length) + " letters");
    }
    // The loop above proved that each key is present as a string of the right length, so these
    // reads find it.
    tables.authKeyDashWord = values["authKeyDashWord"].get<std::string>();
    tables.authKeyDotWord = values["authKeyDotWord"].get<std::string>();
    tables.authKeySuffix = values["authKeySuffix"].get<std::string>();
    return tables;
}

Result ScrambleTables::fromSettings(const platform::Settings& settings)
{
    // Starting from an empty object ensures that fromJSON always receives an object, whatever the
    // settings hold.
    nlohmann::json values = nlohmann::json::object();
    for (const char* key :
        { "digitLetters", "tokenPositions", "tokenNumberRange", "authKeyDashWord", "authKeyDotWord", "authKeySuffix" })
        values[key] = settings.value(key);
    return fromJSON(values);
}

Result ScrambleTables::fromSharedSettings() { return fromSettings(platform::Settings::shared()); }

// Searches the ten letters in order, and the index found is the digit. A letter that is not in the
// table gives -1, and so does every letter while digitLetters is still empty.
int ScrambleTables::digitOf(char letter) const
{
    auto at = digitLetters.find(letter);
    return at == std::string::npos ? -1 : static_cast<int>(at);
}
