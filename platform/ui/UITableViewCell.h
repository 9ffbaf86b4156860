#pragma once

#include "platform/ui/UIView.h"

#include <memory>
#include <string>

namespace platform {

// A row of a table view. Scene prototypes put their views into `contentView`.
class UITableViewCell : public UIView {
public:
    const std::string& reuseIdentifier() const { return reuseIdentifier_; }
    void setReuseIdentifier(std::string identifier) { reuseIdentifier_ = std::move(identifier); }
    std::shared_ptr<UIView> contentView();

    bool isSelected() const { return selected_; }
    virtual void setSelected(bool selected, bool animated);
    bool isHighlighted() const { return highlighted_; }
    void setHighlighted(bool highlighted) { highlighted_ = highlighted; }
    // Runs before a cell taken from the reuse pool is handed out again.
    virtual void prepareForReuse() { }

    void layoutSubviews() override;
    void describe(std::ostream& out) const override;

private:
    std::string reuseIdentifier_;
    std::shared_ptr<UIView> contentView_;
    bool selected_ = false;
    bool highlighted_ = false;
};

} // namespace platform
