#pragma once

#include "data/JSONFieldReader.h"
#include "data/UserInfoDetail.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The user-profile sub-answer of a home answer. Every field is optional; absent differs from empty.
struct UserInfoBase {
    std::optional<UserInfoDetail> userInfo;
    std::optional<std::int64_t> status;

    static std::optional<UserInfoBase> decode(simdjson::dom::element value)
    {
        return JSONFieldReader::decode<UserInfoBase>(value);
    }
    static bool decodeInto(simdjson::dom::element value, UserInfoBase& record);
};
