#pragma once

#include "data/JSONFieldReader.h"
#include "data/Video.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// One page of a user's, a sound's or a collection's feed. Every field is optional; absent differs from empty.
struct FeedBase {
    std::optional<std::vector<Video>> videos;
    std::optional<std::int64_t> status;
    std::optional<std::int64_t> maxCursor;

    static std::optional<FeedBase> decode(simdjson::dom::element value)
    {
        return JSONFieldReader::decode<FeedBase>(value);
    }
    static bool decodeInto(simdjson::dom::element value, FeedBase& record);
};
