#pragma once

#include "data/JSONFieldReader.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// An app offered when its keyword occurs in the user's input. Every field is optional; absent differs from empty.
struct AppPromote {
    std::optional<std::string> keyword;
    std::optional<std::string> title;
    std::optional<std::string> description;
    std::optional<std::string> appBundle;

    static std::optional<AppPromote> decode(simdjson::dom::element value)
    {
        return JSONFieldReader::decode<AppPromote>(value);
    }
    static bool decodeInto(simdjson::dom::element value, AppPromote& record);
};
