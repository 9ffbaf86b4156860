#pragma once

#include <memory>

namespace platform {

class UINavigationController;
class UIViewController;

// What a navigation controller tells its delegate around each change of the shown controller.
class UINavigationControllerDelegate {
public:
    virtual ~UINavigationControllerDelegate() = default;
    virtual void navigationControllerWillShowViewController(
        UINavigationController&, const std::shared_ptr<UIViewController>&, bool animated)
    {
    }
    virtual void navigationControllerDidShowViewController(
        UINavigationController&, const std::shared_ptr<UIViewController>&, bool animated)
    {
    }
};

} // namespace platform
