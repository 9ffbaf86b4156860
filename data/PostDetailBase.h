#pragma once

#include "data/JSONFieldReader.h"
#include "data/PostDetail.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The answer to a post request, and the post sub-answer of a home answer. Every field is optional; absent differs from
// empty.
struct PostDetailBase {
    std::optional<PostDetail> postDetail;
    std::optional<std::int64_t> status;

    static std::optional<PostDetailBase> decode(simdjson::dom::element value)
    {
        return JSONFieldReader::decode<PostDetailBase>(value);
    }
    static bool decodeInto(simdjson::dom::element value, PostDetailBase& record);
};
