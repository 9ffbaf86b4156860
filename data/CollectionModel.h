#pragma once

#include "data/JSONTextWriter.h"
#include "data/VideoModel.h"

#include <simdjson.h>

#include <optional>
#include <string>
#include <vector>

// A collection of bookmarks under the name the user gave it.
struct CollectionModel {
    std::string name;
    std::vector<VideoModel> videos;

    void encode(JSONTextWriter& writer) const;
    static std::optional<CollectionModel> decode(simdjson::dom::element value);
    bool operator==(const CollectionModel&) const = default;
};
