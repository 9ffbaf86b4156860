#include "data/ScrambleTables.h"

#include "platform/foundation/Settings.h"

#include <algorithm>
#include <cctype>
#include <iostream>

namespace {
bool lettersOnly(const std::string& text, std::size_t length)
{
    return text.size() == length
        && std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isalpha(c) && c < 128; });
}

bool positionsSound(const std::array<int, 13>& positions)
{
    auto sorted = positions;
    std::sort(sorted.begin(), sorted.end());
    for (std::size_t i = 0; i < sorted.size(); ++i) {
        if (sorted[i] < 0 || sorted[i] > 98)
            return false;
        if (i > 0 && sorted[i] - sorted[i - 1] < 2)
            return false;
    }
    return true;
}
} // namespace

std::optional<ScrambleTables> ScrambleTables::fromSettings()
{
    auto& settings = platform::Settings::shared();
    ScrambleTables tables;
    tables.digitLetters = settings.string("digitLetters");
    tables.authKeyDashWord = settings.string("authKeyDashWord");
    tables.authKeyDotWord = settings.string("authKeyDotWord");
    tables.authKeySuffix = settings.string("authKeySuffix");
    auto positions = settings.value("tokenPositions");
    auto range = settings.value("tokenNumberRange");
    bool sound = lettersOnly(tables.digitLetters, 10) && lettersOnly(tables.authKeyDashWord, 7)
        && lettersOnly(tables.authKeyDotWord, 7) && lettersOnly(tables.authKeySuffix, 10);
    auto letters = tables.digitLetters;
    std::sort(letters.begin(), letters.end());
    sound = sound && std::adjacent_find(letters.begin(), letters.end()) == letters.end();
    sound = sound && positions.is_array() && positions.size() == 13 && range.is_array() && range.size() == 2;
    if (sound) {
        for (std::size_t i = 0; i < 13 && sound; ++i) {
            sound = positions[i].is_number_integer();
            if (sound)
                tables.tokenPositions[i] = positions[i].get<int>();
        }
        sound = sound && range[0].is_number_integer() && range[1].is_number_integer();
    }
    if (sound) {
        tables.tokenNumberMin = range[0].get<int>();
        tables.tokenNumberMax = range[1].get<int>();
        // Thirteen distinct two-digit numbers must fit, each a position in the 124 letters.
        sound = positionsSound(tables.tokenPositions) && tables.tokenNumberMin >= 10 && tables.tokenNumberMax <= 99
            && tables.tokenNumberMax - tables.tokenNumberMin + 1 >= 13;
    }
    if (!sound) {
        std::cout << "The request tables in the settings are missing or malformed." << std::endl;
        return std::nullopt;
    }
    return tables;
}
