#pragma once

#include "app/BaseVC.h"
#include "data/PostDetail.h"

#include <optional>
#include <string>

// The photo-post detail: the post's images paged one by one, Save (the image on screen), Save All, Bookmark.
class CarouselDetailVC : public BaseVC {
public:
    std::optional<PostDetail> postDetail;
    std::string postUrl;
    bool fromProfile = false;
};
