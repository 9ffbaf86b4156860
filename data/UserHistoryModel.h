#pragma once

#include "data/JSONTextWriter.h"

#include <simdjson.h>

#include <optional>
#include <string>

// One entry of the searched-users history: a profile that was opened, with its picture.
struct UserHistoryModel {
    std::string username;
    std::string name;
    std::string profilePicB64;

    void encode(JSONTextWriter& writer) const;
    static std::optional<UserHistoryModel> decode(simdjson::dom::element value);
    bool operator==(const UserHistoryModel&) const = default;
};
