/*
 * Gives a collection cell a lazily created content view that fills its bounds.
 */
#include "platform/ui/UICollectionViewCell.h"

namespace platform {

std::shared_ptr<UIView> UICollectionViewCell::contentView()
{
    if (!contentView_) {
        contentView_ = std::make_shared<UIView>(bounds());
        contentView_->setAutoresizingMask(UIViewAutoresizing::widthAndHeight());
        // Inserted at index 0, so it sits behind any other subviews of the cell.
        insertSubview(contentView_, 0);
    }
    return contentView_;
}

void UICollectionViewCell::layoutSubviews()
{
    UICollectionReusableView::layoutSubviews();
    // Keeps the content view matching the cell's bounds on every layout pass.
    if (contentView_)
        contentView_->setFrame(bounds());
}

} // namespace platform
