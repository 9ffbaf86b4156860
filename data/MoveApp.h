#pragma once

#include "data/JSONFieldReader.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The promotion of another app inside the status record. Every field is optional; absent differs from empty.
struct MoveApp {
    std::optional<bool> show;
    std::optional<std::string> title;
    std::optional<std::string> description;
    std::optional<std::string> appIconURL;
    std::optional<std::string> appName;
    std::optional<std::string> appSubtitle;
    std::optional<std::string> appURL;
    std::optional<std::string> dontShowID;
    std::optional<bool> showToAllUsers;

    static std::optional<MoveApp> decode(simdjson::dom::element value)
    {
        return JSONFieldReader::decode<MoveApp>(value);
    }
    static bool decodeInto(simdjson::dom::element value, MoveApp& record);
};
