#pragma once

#include "data/Video.h"

#include <cstdint>
#include <vector>

// The pages of a feed received so far: the cursor to send for the next page and every item in arrival order.
struct Feed {
    std::int64_t cursor = 0;
    std::vector<Video> videos;
};
