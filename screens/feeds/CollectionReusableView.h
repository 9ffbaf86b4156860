#pragma once

#include "platform/ui/UIActivityIndicatorView.h"
#include "platform/ui/UICollectionReusableView.h"

#include <memory>

// The footer of the feed grid: a spinner shown while the next page may come.
class CollectionReusableView : public platform::UICollectionReusableView {
public:
    std::weak_ptr<platform::UIActivityIndicatorView> activityIndicatorr;
};
