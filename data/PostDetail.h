#pragma once

#include "data/JSONFieldReader.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// A post: a video post or a photo post. Every field is optional; absent differs from empty.
struct PostDetail {
    std::optional<std::string> id;
    std::optional<std::string> username;
    std::optional<std::string> profilePicURL;
    std::optional<std::string> imgUrl;
    std::optional<std::string> noWMUrl;
    std::optional<std::string> hdUrl;
    std::optional<std::vector<std::string>> images;

    static std::optional<PostDetail> decode(simdjson::dom::element value)
    {
        return JSONFieldReader::decode<PostDetail>(value);
    }
    static bool decodeInto(simdjson::dom::element value, PostDetail& record);
};
