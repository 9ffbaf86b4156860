#pragma once

#include "platform/ui/UIResponder.h"
#include "platform/ui/UIStatusBarStyle.h"
#include "platform/ui/UIView.h"
#include "platform/ui/UIViewControllerTransitionCoordinator.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

class UINavigationController;
class UIStoryboard;
class UITabBarController;
class UITabBarItem;

// Manages one screen's view. The view loads on first use (from its scene when the controller came from a
// storyboard) and then `viewDidLoad` runs. Appearance callbacks follow the platform's order for pushes,
// pops, modal presentations, tab switches and root changes, and are forwarded to visible children.
// Controllers must be created through std::make_shared (or a storyboard).
class UIViewController : public UIResponder {
public:
    using Completion = std::function<void()>;
    enum class Appearance { disappeared, appearing, appeared, disappearing };

    UIViewController();
    ~UIViewController() override;

    // View.
    std::shared_ptr<UIView> view();
    bool isViewLoaded() const { return view_ != nullptr; }
    void loadViewIfNeeded();
    void setView(std::shared_ptr<UIView> view);
    // Makes the view; the default takes the scene's view or makes a plain one the size of the screen.
    virtual void loadView();
    virtual void viewDidLoad() { }
    virtual void viewWillAppear(bool animated) { }
    virtual void viewDidAppear(bool animated) { }
    virtual void viewWillDisappear(bool animated) { }
    virtual void viewDidDisappear(bool animated) { }
    virtual void viewWillLayoutSubviews() { }
    virtual void viewDidLayoutSubviews() { }

    // The storyboard this controller was made from (to make its neighbours), null otherwise.
    std::shared_ptr<UIStoryboard> storyboard() const { return storyboard_; }
    void setStoryboard(std::shared_ptr<UIStoryboard> storyboard) { storyboard_ = std::move(storyboard); }
    // The view built from the scene file, installed when the view loads.
    void setSceneView(std::shared_ptr<UIView> view) { sceneView_ = std::move(view); }

    const std::optional<std::string>& title() const { return title_; }
    virtual void setTitle(std::optional<std::string> title);

    // Containment.
    std::shared_ptr<UIViewController> parent() const { return parent_.lock(); }
    const std::vector<std::shared_ptr<UIViewController>>& children() const { return children_; }
    void addChild(const std::shared_ptr<UIViewController>& child);
    void removeFromParent();
    std::shared_ptr<UINavigationController> navigationController() const;
    std::shared_ptr<UITabBarController> tabBarController() const;
    std::shared_ptr<UITabBarItem> tabBarItem();
    void setTabBarItem(std::shared_ptr<UITabBarItem> item);
    bool hidesBottomBarWhenPushed() const { return hidesBottomBar_; }
    void setHidesBottomBarWhenPushed(bool hides) { hidesBottomBar_ = hides; }

    // Modal presentation.
    void present(const std::shared_ptr<UIViewController>& controller, bool animated, Completion completion = {});
    void dismiss(bool animated, Completion completion = {});
    std::shared_ptr<UIViewController> presentedViewController() const { return presented_; }
    std::shared_ptr<UIViewController> presentingViewController() const { return presenting_.lock(); }
    UIModalPresentationStyle modalPresentationStyle() const { return modalStyle_; }
    void setModalPresentationStyle(UIModalPresentationStyle style) { modalStyle_ = style; }
    // A sheet that a person cannot swipe away.
    bool isModalInPresentation() const { return modalInPresentation_; }
    void setModalInPresentation(bool modal) { modalInPresentation_ = modal; }
    bool isBeingPresented() const { return beingPresented_; }
    bool isBeingDismissed() const { return beingDismissed_; }
    // Where a presented controller's view goes in the window; none fills the window. A controller that
    // gives a smaller frame gets a dimming backdrop that takes the touches around it.
    virtual std::optional<CGRect> preferredPresentedFrame(CGRect container) { return std::nullopt; }
    // The presentation style in effect (automatic is a page sheet).
    UIModalPresentationStyle effectivePresentationStyle() const;
    bool isSheet() const;

    // Closing a sheet as a person does, by pulling it down (ContainerDrag) or with Escape: whether this is
    // a presented page or form sheet on top that a person may close now. A pull moves the sheet with the
    // finger; its end closes it (animated) or lets it spring back. The sheet hears viewWillDisappear when
    // the pull starts, and viewWillAppear and viewDidAppear again when it springs back.
    bool canBeDismissedInteractively() const;
    bool beginInteractiveDismissal();
    void updateInteractiveDismissal(double translation);
    void endInteractiveDismissal(bool completed);
    // Closes the sheet, animated, when a person may; false otherwise.
    bool dismissInteractively();

    // Status bar.
    virtual UIStatusBarStyle preferredStatusBarStyle() const { return UIStatusBarStyle::defaultStyle; }
    virtual bool prefersStatusBarHidden() const { return false; }
    virtual std::shared_ptr<UIViewController> childForStatusBarStyle() const { return nullptr; }
    void setNeedsStatusBarAppearanceUpdate();

    // Appearance.
    Appearance appearance() const { return appearance_; }
    void beginAppearanceTransition(bool appearing, bool animated);
    void endAppearanceTransition();
    // The coordinator of the container transition this controller takes part in, if one runs.
    virtual std::shared_ptr<UIViewControllerTransitionCoordinator> transitionCoordinator() const;
    // Whether this controller's view is on screen: it appeared and nothing covers it entirely.
    bool isVisible() const { return appearance_ == Appearance::appeared; }

    // The outermost container (or presented controller) this controller lives in.
    std::shared_ptr<UIViewController> rootAncestor();
    // The controller a person sees: follows presentations and the containers' visible children.
    std::shared_ptr<UIViewController> topmostVisibleController();

protected:
    // The children that receive appearance callbacks with this controller (all children by default).
    virtual std::vector<std::shared_ptr<UIViewController>> childrenForAppearance() const { return children_; }
    // Containers override to say which child is on show (for topmostVisibleController).
    virtual std::shared_ptr<UIViewController> visibleChild() const { return nullptr; }
    virtual void willMoveToParent(const std::shared_ptr<UIViewController>&) { }
    virtual void didMoveToParent(const std::shared_ptr<UIViewController>&) { }

private:
    friend class UIWindow;
    friend class UINavigationController;
    friend class UITabBarController;
    friend class PresentationTransition;
    void performDismissal(bool animated, Completion completion);
    void installPresentedView(const std::shared_ptr<UIViewController>& presented);
    void holdSheetPull(double translation);

    std::shared_ptr<UIView> view_;
    std::shared_ptr<UIView> sceneView_;
    std::shared_ptr<UIStoryboard> storyboard_;
    std::optional<std::string> title_;
    std::weak_ptr<UIViewController> parent_;
    std::vector<std::shared_ptr<UIViewController>> children_;
    std::shared_ptr<UITabBarItem> tabBarItem_;
    bool hidesBottomBar_ = false;
    std::shared_ptr<UIViewController> presented_;
    std::shared_ptr<UIView> backdrop_;
    std::shared_ptr<UIView> grabber_; // drawn at the top of a sheet
    std::optional<double> sheetPull_; // how far a person has pulled this sheet down
    std::weak_ptr<UIViewController> presenting_;
    UIModalPresentationStyle modalStyle_ = UIModalPresentationStyle::automatic;
    bool modalInPresentation_ = false;
    bool beingPresented_ = false;
    bool beingDismissed_ = false;
    Appearance appearance_ = Appearance::disappeared;
    bool appearanceAnimated_ = false;
    bool loadingView_ = false;
};

} // namespace platform
