#pragma once

#include "platform/ui/UICollectionReusableView.h"

#include <memory>

namespace platform {

// An item of a collection view. Scene prototypes put their views into `contentView`.
class UICollectionViewCell : public UICollectionReusableView {
public:
    std::shared_ptr<UIView> contentView();
    bool isSelected() const { return selected_; }
    virtual void setSelected(bool selected) { selected_ = selected; }
    void layoutSubviews() override;

private:
    std::shared_ptr<UIView> contentView_;
    bool selected_ = false;
};

} // namespace platform
