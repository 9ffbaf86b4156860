#pragma once

#include "platform/ui/UICollectionViewCell.h"
#include "platform/ui/UIImageView.h"

#include <memory>

// The grid cell of the feed screen and of a collection's detail: the post's cover and the photo-post badge.
class VideoCVC : public platform::UICollectionViewCell {
public:
    std::weak_ptr<platform::UIImageView> imgView;
    std::weak_ptr<platform::UIImageView> imgCarousel;
};
