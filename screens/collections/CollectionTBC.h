#pragma once

#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UITableViewCell.h"

#include <memory>

// The row of the collection lists and of both histories: a picture and two lines. The screens fill it.
class CollectionTBC : public platform::UITableViewCell {
public:
    std::weak_ptr<platform::UIImageView> imgView;
    std::weak_ptr<platform::UILabel> lblTitle;
    std::weak_ptr<platform::UILabel> lblDescription;
};
