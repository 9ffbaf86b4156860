/*
 * Gives a table row a content view, made on first use, that is kept at the cell's size, along with
 * a selected flag that appears in the cell's description.
 */
#include "platform/ui/UITableViewCell.h"

namespace platform {

std::shared_ptr<UIView> UITableViewCell::contentView()
{
    if (!contentView_) {
        contentView_ = std::make_shared<UIView>(bounds());
        contentView_->setAutoresizingMask(UIViewAutoresizing::widthAndHeight());
        // Index 0 puts the content view behind every other subview of the cell.
        insertSubview(contentView_, 0);
    }
    return contentView_;
}

void UITableViewCell::setSelected(bool selected, bool) { selected_ = selected; }

void UITableViewCell::layoutSubviews()
{
    UIView::layoutSubviews();
    if (contentView_)
        contentView_->setFrame(bounds());
}

void UITableViewCell::describe(std::ostream& out) const
{
    UIView::describe(out);
    if (selected_)
        out << " selected";
}

} // namespace platform
