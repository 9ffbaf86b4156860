#pragma once

#include "platform/foundation/Expected.h"

#include <nlohmann/json.hpp>

#include <array>
#include <string>

namespace platform {
class Settings;
}

// The substitution and position tables that request tokens and status authKeys are made with. The app
// holds the same values; both sides read them from the settings.
struct ScrambleTables {
    std::string digitLetters; // ten distinct letters, the one at index d stands for the digit d
    std::array<int, 13> tokenPositions {}; // letter pairs in the token's first 100 letters; none equal or adjacent
    int tokenNumberMin = 0; // the inclusive range of the 13 numbers a token carries
    int tokenNumberMax = 0;
    std::string authKeyDashWord; // seven letters each
    std::string authKeyDotWord;
    std::string authKeySuffix; // ten letters

    // Reads the keys "digitLetters", "tokenPositions", "tokenNumberRange", "authKeyDashWord",
    // "authKeyDotWord" and "authKeySuffix"; the error says which value is unusable.
    static platform::Expected<ScrambleTables, std::string> fromSettings(const platform::Settings& settings);
    static platform::Expected<ScrambleTables, std::string> fromSharedSettings();
    static platform::Expected<ScrambleTables, std::string> fromJSON(const nlohmann::json& values);

    // The digit a letter stands for, or -1.
    int digitOf(char letter) const;
};
