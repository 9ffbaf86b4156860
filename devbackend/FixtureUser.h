#pragma once

#include "devbackend/FixtureFeed.h"

#include <optional>
#include <string>

namespace devbackend {

// An account of the catalogue; URLs as in FixturePost.
struct FixtureUser {
    std::string username;
    std::optional<std::string> fullName;
    std::optional<std::string> profilePicURL;
    bool isPrivate = false;
    bool isEmptyFeed = false;
    std::string sourceURL;
    FixtureFeed feed;
};

} // namespace devbackend
