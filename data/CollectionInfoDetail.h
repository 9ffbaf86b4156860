#pragma once

#include "data/JSONFieldReader.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// A collection of the service. Every field is optional; absent differs from empty.
struct CollectionInfoDetail {
    std::optional<std::string> id;
    std::optional<std::string> title;
    std::optional<std::string> author;
    std::optional<bool> isEmptyFeed;
    std::optional<std::string> sourceURL;

    static std::optional<CollectionInfoDetail> decode(simdjson::dom::element value)
    {
        return JSONFieldReader::decode<CollectionInfoDetail>(value);
    }
    static bool decodeInto(simdjson::dom::element value, CollectionInfoDetail& record);
};
