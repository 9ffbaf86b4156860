#pragma once

#include "data/JSONFieldReader.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// One item of a feed page. Every field is optional; absent differs from empty.
struct Video {
    std::optional<std::string> id;
    std::optional<std::string> url;
    std::optional<std::string> imgUrl;
    std::optional<std::string> noWMUrl;
    std::optional<std::string> hdUrl;
    std::optional<std::vector<std::string>> images;
    std::optional<std::string> username;
    std::optional<std::string> profilePicURL;

    static std::optional<Video> decode(simdjson::dom::element value) { return JSONFieldReader::decode<Video>(value); }
    static bool decodeInto(simdjson::dom::element value, Video& record);
};
