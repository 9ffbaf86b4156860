#pragma once

#include "data/HistoryModel.h"
#include "data/JSONTextWriter.h"

#include <simdjson.h>

#include <optional>
#include <string>
#include <vector>

// The saved-posts history, newest first, as stored under "history".
struct HistoryBaseModel {
    std::vector<HistoryModel> history;

    void encode(JSONTextWriter& writer) const;
    static std::optional<HistoryBaseModel> decode(simdjson::dom::element value);
    bool operator==(const HistoryBaseModel&) const = default;
};
