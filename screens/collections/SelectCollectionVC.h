#pragma once

#include "data/VideoModel.h"
#include "platform/ui/UIViewController.h"

// The collection picker, presented modally: the stored collections, a new one, and a tap that adds the post
// in `video` to a collection.
class SelectCollectionVC : public platform::UIViewController {
public:
    VideoModel video;
};
