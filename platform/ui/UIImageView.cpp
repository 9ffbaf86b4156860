/*
 * Shows an image without taking touches, sizes itself to an image given at construction, and names
 * the image in view dumps.
 */
#include "platform/ui/UIImageView.h"

namespace platform {

UIImageView::UIImageView() { setUserInteractionEnabled(false); }

UIImageView::UIImageView(std::shared_ptr<UIImage> image)
    : image_(std::move(image))
{
    setUserInteractionEnabled(false);
    if (image_)
        setBounds({ 0, 0, image_->size().width, image_->size().height });
}

CGSize UIImageView::intrinsicContentSize() const { return image_ ? image_->size() : CGSize { -1, -1 }; }

void UIImageView::describe(std::ostream& out) const
{
    // Dumps name an asset by its asset name and any other image by its pixel size, such as
    // image=40x30.
    UIView::describe(out);
    if (!image_)
        out << " image=none";
    else if (!image_->assetName().empty())
        out << " image=" << image_->assetName();
    else
        out << " image=" << image_->pixelWidth() << "x" << image_->pixelHeight();
}

} // namespace platform
