#pragma once

#include "platform/foundation/RunLoop.h"
#include "platform/ui/UIGestureRecognizer.h"
#include "platform/ui/UINavigationBar.h"
#include "platform/ui/UINavigationControllerDelegate.h"
#include "platform/ui/UIViewController.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace platform {

// A stack of controllers of which the top one is shown. Pushes and pops run the appearance callbacks in
// the platform's order; animated ones finish on the run loop's clock after 0.35 s, with a transition
// coordinator while they run. A new push or pop first completes a transition that is still running.
class UINavigationController : public UIViewController {
public:
    static constexpr double transitionDuration = 0.35;

    UINavigationController();
    static std::shared_ptr<UINavigationController> withRoot(const std::shared_ptr<UIViewController>& root);
    // For subclasses made with make_shared: puts `root` at the bottom of an empty stack.
    void setRootViewController(const std::shared_ptr<UIViewController>& root);

    const std::vector<std::shared_ptr<UIViewController>>& viewControllers() const { return stack_; }
    void setViewControllers(std::vector<std::shared_ptr<UIViewController>> controllers, bool animated);
    void pushViewController(const std::shared_ptr<UIViewController>& controller, bool animated);
    std::shared_ptr<UIViewController> popViewController(bool animated);
    std::vector<std::shared_ptr<UIViewController>> popToRootViewController(bool animated);
    std::shared_ptr<UIViewController> topViewController() const { return stack_.empty() ? nullptr : stack_.back(); }
    // The top controller, or what it presents.
    std::shared_ptr<UIViewController> visibleViewController() const;

    std::shared_ptr<UINavigationBar> navigationBar();
    bool isNavigationBarHidden() const { return barHidden_; }
    void setNavigationBarHidden(bool hidden, bool animated);
    const std::shared_ptr<UIGestureRecognizer>& interactivePopGestureRecognizer() const { return popGesture_; }

    std::weak_ptr<UINavigationControllerDelegate> delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<UINavigationControllerDelegate> delegate) { delegate_ = std::move(delegate); }

    std::shared_ptr<UIViewControllerTransitionCoordinator> transitionCoordinator() const override
    {
        return coordinator_;
    }
    bool isTransitioning() const { return static_cast<bool>(pendingFinish_); }

    // The back swipe, driven by a drag from the left edge (ContainerDrag): starts it (false when the
    // gesture is off or there is nothing to go back to), moves the screens with the finger, then ends it:
    // the screens slide the rest of the way (back, or home when given up) and the transition finishes.
    bool beginInteractivePop();
    void updateInteractivePop(double translation);
    void endInteractivePop(bool completed);

    void loadView() override;
    void viewDidLayoutSubviews() override;

protected:
    std::vector<std::shared_ptr<UIViewController>> childrenForAppearance() const override;
    std::shared_ptr<UIViewController> visibleChild() const override { return topViewController(); }

private:
    void transition(const std::shared_ptr<UIViewController>& from, const std::shared_ptr<UIViewController>& to,
        bool animated, std::vector<std::shared_ptr<UIViewController>> leaving, bool interactive = false);
    void slide(
        const std::shared_ptr<UIViewController>& from, const std::shared_ptr<UIViewController>& to, bool goingBack);
    void finishPendingTransition();
    void installChildView(const std::shared_ptr<UIViewController>& child, bool below);
    bool onScreen() const;
    void syncChildren();

    std::vector<std::shared_ptr<UIViewController>> stack_;
    std::shared_ptr<UINavigationBar> bar_;
    bool barHidden_ = false;
    std::shared_ptr<UIGestureRecognizer> popGesture_ = std::make_shared<UIGestureRecognizer>();
    std::weak_ptr<UINavigationControllerDelegate> delegate_;
    std::shared_ptr<UIViewControllerTransitionCoordinator> coordinator_;
    std::function<void()> pendingFinish_;
    RunLoop::TimerId pendingTimer_ = 0;
    struct InteractivePop {
        std::shared_ptr<UIViewController> from;
        std::shared_ptr<UIViewController> to;
        double progress = 0; // how far the top screen has moved, as a part of the width
    };
    void holdInteractivePop(const InteractivePop& pop);
    void finishInteractivePop(const InteractivePop& pop, bool completed);
    std::optional<InteractivePop> interactive_;
};

} // namespace platform
