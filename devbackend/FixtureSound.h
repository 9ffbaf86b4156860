#pragma once

#include "devbackend/FixtureFeed.h"

#include <optional>
#include <string>

namespace devbackend {

// A sound of the catalogue; URLs as in FixturePost.
struct FixtureSound {
    std::string id;
    std::optional<std::string> title;
    std::optional<std::string> author;
    std::optional<std::string> cover;
    bool isEmptyFeed = false;
    std::string sourceURL;
    FixtureFeed feed;
};

} // namespace devbackend
