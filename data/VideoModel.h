#pragma once

#include "data/JSONTextWriter.h"

#include <simdjson.h>

#include <optional>
#include <string>

// One bookmarked post: its picture (base64 text of a JPEG) and its link.
struct VideoModel {
    std::string thumbnail;
    std::string url;

    void encode(JSONTextWriter& writer) const;
    static std::optional<VideoModel> decode(simdjson::dom::element value);
    bool operator==(const VideoModel&) const = default;
};
