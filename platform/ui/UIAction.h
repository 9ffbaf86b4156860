#pragma once

#include "platform/foundation/NSObject.h"

#include <functional>
#include <memory>
#include <string>

namespace platform {

class UIImage;

// An action object: a handler with an optional title and image, added to a control for some events.
class UIAction : public NSObject {
public:
    using Handler = std::function<void(UIAction&)>;

    static std::shared_ptr<UIAction> make(std::string title, std::shared_ptr<UIImage> image, std::string identifier,
        Handler handler, std::string discoverabilityTitle = "")
    {
        auto a = std::make_shared<UIAction>();
        a->title = std::move(title);
        a->image = std::move(image);
        a->identifier = std::move(identifier);
        a->discoverabilityTitle = std::move(discoverabilityTitle);
        a->handler = std::move(handler);
        return a;
    }

    std::string title;
    std::shared_ptr<UIImage> image;
    std::string identifier;
    std::string discoverabilityTitle;
    Handler handler;
};

} // namespace platform
