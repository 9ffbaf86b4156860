#pragma once

#include "data/JSONTextWriter.h"
#include "data/UserHistoryModel.h"

#include <simdjson.h>

#include <optional>
#include <string>
#include <vector>

// The searched-users history, newest first, as stored under "userHistory".
struct UserHistoryBaseModel {
    std::vector<UserHistoryModel> history;

    void encode(JSONTextWriter& writer) const;
    static std::optional<UserHistoryBaseModel> decode(simdjson::dom::element value);
    bool operator==(const UserHistoryBaseModel&) const = default;
};
