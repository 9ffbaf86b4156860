/*
 * Declares the sound record, whose six optional fields decodeInto fills from the JSON members of
 * the same names.
 */
#pragma once

#include "data/JSONFieldReader.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// A sound. Every field is optional; absent differs from empty.
struct MusicInfoDetail {
    std::optional<std::string> id;
    std::optional<std::string> title;
    std::optional<std::string> author;
    std::optional<std::string> cover;
    // The one boolean field; the other five are read as texts.
    std::optional<bool> isEmptyFeed;
    std::optional<std::string> sourceURL;

    static std::optional<MusicInfoDetail> decode(simdjson::dom::element value)
    {
        return JSONFieldReader::decode<MusicInfoDetail>(value);
    }
    static bool decodeInto(simdjson::dom::element value, MusicInfoDetail& record);
};
