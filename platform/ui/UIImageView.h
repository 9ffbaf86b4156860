#pragma once

#include "platform/ui/UIImage.h"
#include "platform/ui/UIView.h"

#include <memory>

namespace platform {

// A view that shows an image, scaled by its content mode.
class UIImageView : public UIView {
public:
    UIImageView();
    explicit UIImageView(std::shared_ptr<UIImage> image);

    const std::shared_ptr<UIImage>& image() const { return image_; }
    virtual void setImage(std::shared_ptr<UIImage> image) { image_ = std::move(image); }

    CGSize intrinsicContentSize() const override;
    void describe(std::ostream& out) const override;

private:
    std::shared_ptr<UIImage> image_;
};

} // namespace platform
