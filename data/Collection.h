#pragma once

#include "data/CollectionModel.h"
#include "data/JSONTextWriter.h"

#include <simdjson.h>

#include <optional>
#include <string>
#include <vector>

// The user's bookmark collections, as stored under "collection".
struct Collection {
    std::vector<CollectionModel> collections;

    void encode(JSONTextWriter& writer) const;
    static std::optional<Collection> decode(simdjson::dom::element value);
    bool operator==(const Collection&) const = default;
};
