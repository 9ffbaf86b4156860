#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace devbackend {

// The posts of a user, a sound or a collection, served page by page. The cursor of a page is the index
// of its first post, so the pages of 45 posts at 20 a page have the cursors 0, 20 and 40, and the last
// page answers the cursor 0 to say that the feed has ended. `pageSizes`, when given, are the sizes of the
// first pages in order (so a short page can sit between full ones); the pages after them hold `pageSize`.
struct FixtureFeed {
    // Braces keep working as for a plain record: { postIds, pageSize }.
    FixtureFeed(
        std::vector<std::string> postIds = {}, std::size_t pageSize = 20, std::vector<std::size_t> pageSizes = {})
        : postIds(std::move(postIds))
        , pageSize(pageSize)
        , pageSizes(std::move(pageSizes))
    {
    }

    std::vector<std::string> postIds;
    std::size_t pageSize;
    std::vector<std::size_t> pageSizes;

    // Where the page that begins at `cursor` ends (one past its last post, before clipping to the feed).
    std::size_t pageEnd(std::size_t cursor) const
    {
        std::size_t boundary = 0;
        for (auto size : pageSizes) {
            boundary += std::max<std::size_t>(size, 1);
            if (cursor < boundary)
                return boundary;
        }
        return cursor + std::max<std::size_t>(pageSize, 1);
    }
};

} // namespace devbackend
