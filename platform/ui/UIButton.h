#pragma once

#include "platform/ui/UIControl.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"

#include <map>
#include <optional>
#include <string>

namespace platform {

// A push button with a title, a title colour and an image per control state.
class UIButton : public UIControl {
public:
    UIButton();

    void setTitle(std::optional<std::string> title, UIControlState state);
    std::optional<std::string> title(UIControlState state) const;
    // The title shown in the current state (falling back to the normal state's).
    std::optional<std::string> currentTitle() const;
    void setTitleColor(std::optional<UIColor> color, UIControlState state);
    std::optional<UIColor> titleColor(UIControlState state) const;
    void setImage(std::shared_ptr<UIImage> image, UIControlState state);
    std::shared_ptr<UIImage> image(UIControlState state) const;
    std::shared_ptr<UIImage> currentImage() const;

    // The label that draws the title (its font is the title font).
    std::shared_ptr<UILabel> titleLabel();
    // The view that draws the image; absent until an image was set for some state.
    std::shared_ptr<UIImageView> imageView() const { return imageView_; }
    UIEdgeInsets imageEdgeInsets() const { return imageInsets_; }
    void setImageEdgeInsets(UIEdgeInsets insets);

    void layoutSubviews() override;
    std::string visibleText() const override { return currentTitle().value_or(""); }

protected:
    void stateChanged() override { refresh(); }

private:
    template <class V> static std::optional<V> lookup(const std::map<UIControlState, V>& values, UIControlState state);
    void refresh();

    std::map<UIControlState, std::string> titles_;
    std::map<UIControlState, UIColor> titleColors_;
    std::map<UIControlState, std::shared_ptr<UIImage>> images_;
    std::shared_ptr<UILabel> titleLabel_;
    std::shared_ptr<UIImageView> imageView_;
    UIEdgeInsets imageInsets_;
};

} // namespace platform
