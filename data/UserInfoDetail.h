/*
 * Declares the user-profile record, whose six optional fields decodeInto fills from the JSON
 * members of the same names.
 */
#pragma once

#include "data/JSONFieldReader.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// A user profile. Every field is optional; absent differs from empty.
struct UserInfoDetail {
    std::optional<std::string> username;
    std::optional<std::string> fullName;
    std::optional<std::string> profilePicURL;
    // Private profiles are the ones the development backend refuses a feed for.
    std::optional<bool> isPrivate;
    std::optional<bool> isEmptyFeed;
    std::optional<std::string> sourceURL;

    static std::optional<UserInfoDetail> decode(simdjson::dom::element value)
    {
        return JSONFieldReader::decode<UserInfoDetail>(value);
    }
    static bool decodeInto(simdjson::dom::element value, UserInfoDetail& record);
};
