#pragma once

#include "platform/foundation/NSObject.h"
#include "platform/ui/NSAttributedString.h"
#include "platform/ui/UIControlState.h"
#include "platform/ui/UIImage.h"

#include <map>
#include <memory>
#include <optional>
#include <string>

namespace platform {

// One item of a tab bar: a title and an image for the normal and the selected state. Title text attributes
// not set on the item come from the appearance proxy shared by all items.
class UITabBarItem : public NSObject {
public:
    // The values every item takes unless it sets its own.
    class Appearance {
    public:
        void setTitleTextAttributes(TextAttributes attributes, UIControlState state)
        {
            attributes_[state] = std::move(attributes);
        }
        std::optional<TextAttributes> titleTextAttributes(UIControlState state) const;
        void reset() { attributes_.clear(); }

    private:
        std::map<UIControlState, TextAttributes> attributes_;
    };
    static Appearance& appearance();

    const std::optional<std::string>& title() const { return title_; }
    void setTitle(std::optional<std::string> title) { title_ = std::move(title); }
    const std::shared_ptr<UIImage>& image() const { return image_; }
    void setImage(std::shared_ptr<UIImage> image) { image_ = std::move(image); }
    const std::shared_ptr<UIImage>& selectedImage() const { return selectedImage_; }
    void setSelectedImage(std::shared_ptr<UIImage> image) { selectedImage_ = std::move(image); }

    void setTitleTextAttributes(TextAttributes attributes, UIControlState state)
    {
        attributes_[state] = std::move(attributes);
    }
    // The item's own attributes for the state, else the appearance proxy's.
    std::optional<TextAttributes> titleTextAttributes(UIControlState state) const;

private:
    std::optional<std::string> title_;
    std::shared_ptr<UIImage> image_;
    std::shared_ptr<UIImage> selectedImage_;
    std::map<UIControlState, TextAttributes> attributes_;
};

} // namespace platform
