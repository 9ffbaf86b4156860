#pragma once

#include "data/JSONFieldReader.h"
#include "data/MusicInfoDetail.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The sound sub-answer of a home answer. Every field is optional; absent differs from empty.
struct MusicInfoBase {
    std::optional<MusicInfoDetail> musicInfo;
    std::optional<std::int64_t> status;

    static std::optional<MusicInfoBase> decode(simdjson::dom::element value)
    {
        return JSONFieldReader::decode<MusicInfoBase>(value);
    }
    static bool decodeInto(simdjson::dom::element value, MusicInfoBase& record);
};
