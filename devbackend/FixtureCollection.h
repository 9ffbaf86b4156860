#pragma once

#include "devbackend/FixtureFeed.h"

#include <optional>
#include <string>

namespace devbackend {

// A collection of the service in the catalogue; URLs as in FixturePost.
struct FixtureCollection {
    std::string id;
    std::optional<std::string> title;
    std::optional<std::string> author;
    bool isEmptyFeed = false;
    std::string sourceURL;
    FixtureFeed feed;
};

} // namespace devbackend
