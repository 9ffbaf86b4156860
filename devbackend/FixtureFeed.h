#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace devbackend {

// The posts of a user, a sound or a collection, served page by page. The cursor of a page is the index
// of its first post, so the pages of 45 posts at 20 a page have the cursors 0, 20 and 40, and the last
// page answers the cursor 0 to say that the feed has ended.
struct FixtureFeed {
    std::vector<std::string> postIds;
    std::size_t pageSize = 20;
};

} // namespace devbackend
