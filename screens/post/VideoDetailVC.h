#pragma once

#include "app/BaseVC.h"
#include "data/PostDetail.h"

#include <string>

// The video post detail: the post's picture and author, Save, Save HD and Bookmark.
class VideoDetailVC : public BaseVC {
public:
    PostDetail postDetail;
    std::string postUrl;
    bool fromProfile = false;
};
