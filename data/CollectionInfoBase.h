#pragma once

#include "data/CollectionInfoDetail.h"
#include "data/JSONFieldReader.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The collection sub-answer of a home answer. Every field is optional; absent differs from empty.
struct CollectionInfoBase {
    std::optional<CollectionInfoDetail> collectionInfo;
    std::optional<std::int64_t> status;

    static std::optional<CollectionInfoBase> decode(simdjson::dom::element value)
    {
        return JSONFieldReader::decode<CollectionInfoBase>(value);
    }
    static bool decodeInto(simdjson::dom::element value, CollectionInfoBase& record);
};
