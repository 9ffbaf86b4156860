#pragma once

#include <array>
#include <optional>
#include <string>

// The substitution and position tables that the request token and the status authKey are built with.
// The backend holds the same values; both read them from the settings, never from code.
struct ScrambleTables {
    std::string digitLetters;              // ten distinct letters, one per digit 0 to 9
    std::array<int, 13> tokenPositions{};  // in the token's first 100 letters; none equal or adjacent
    int tokenNumberMin = 0, tokenNumberMax = 0; // two-digit numbers, each a position in the 124-letter part
    std::string authKeyDashWord, authKeyDotWord; // seven letters each
    std::string authKeySuffix;                   // ten letters

    // The tables of the app's settings, or nothing (with a console line) when they are missing or unsound.
    static std::optional<ScrambleTables> fromSettings();
};
