#pragma once

#include "platform/ui/UICollectionViewCell.h"

#include <memory>

namespace platform {
class UIButton;
class UIImageView;
}

// One page of a photo post: the image, and a badge for a video page (the photo-post screen keeps it hidden).
class PostDetailCell : public platform::UICollectionViewCell {
public:
    std::weak_ptr<platform::UIImageView> imgView;
    std::weak_ptr<platform::UIButton> videoBadge;
};
