/*
 * Manages a window's root controller, its visibility, its keyboard focus and its scheduled layout.
 * setRootViewController and makeKeyAndVisible bracket appearance with begin and end calls only
 * while the window is visible, so controllers hear of appearing only once the window is shown. The
 * first responder is held weakly, and it is cleared when its view or an ancestor of it leaves the
 * window. Layout requests made within one turn collapse into a single pass posted on the main run
 * loop.
 */
#include "platform/ui/UIWindow.h"

#include "platform/foundation/RunLoop.h"
#include "platform/ui/AlertQueue.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UIViewController.h"

namespace platform {

// A window created without a frame covers the main screen's bounds.
UIWindow::UIWindow()
    : UIWindow(UIScreen::main().bounds())
{
}

UIWindow::UIWindow(CGRect frame)
    : UIView(frame)
{
    // Windows start hidden; makeKeyAndVisible unhides them.
    setHidden(true);
}

void UIWindow::setRootViewController(const std::shared_ptr<UIViewController>& controller)
{
    // Setting the same root again does nothing, so no appearance calls are sent.
    if (controller == root_)
        return;
    auto old = root_;
    if (old) {
        if (visible_)
            old->beginAppearanceTransition(false, false);
        dismissPresentationsOf(old);
    }
    root_ = controller;
    if (root_) {
        auto v = root_->view();
        v->setFrame(bounds());
        v->setAutoresizingMask(UIViewAutoresizing::widthAndHeight());
        // Index 0 puts the root's view beneath the presented controllers' views and any overlays
        // already in the window.
        insertSubview(v, 0);
        if (visible_)
            root_->beginAppearanceTransition(true, false);
    }
    if (old) {
        // The old view is removed only while it is still this window's child, and only after the
        // new view is in place.
        if (old->isViewLoaded() && old->view()->superview().get() == this)
            old->view()->removeFromSuperview();
        if (visible_)
            old->endAppearanceTransition();
    }
    if (root_ && visible_) {
        // Layout runs before the new root finishes appearing, so its view already has its final
        // frame when endAppearanceTransition is called.
        layoutIfNeeded();
        root_->endAppearanceTransition();
    }
    UIApplication::shared().updateStatusBarAppearance();
}

// Walks from the topmost visible controller back along the presenting chain. Each presented
// controller is taken down with its backdrop, and both links are cut. The walk stops at
// `controller`, or at a controller that has no presenter.
void UIWindow::dismissPresentationsOf(const std::shared_ptr<UIViewController>& controller)
{
    // What the old root presents leaves with it rather than floating over the new root.
    for (auto p = controller->topmostVisibleController(); p && p != controller;) {
        auto presenter = p->presentingViewController();
        if (!presenter)
            break;
        p->beginAppearanceTransition(false, false);
        if (p->isViewLoaded())
            p->view()->removeFromSuperview();
        if (p->backdrop_)
            p->backdrop_->removeFromSuperview();
        p->backdrop_.reset();
        p->endAppearanceTransition();
        p->presenting_.reset();
        presenter->presented_.reset();
        p = presenter->topmostVisibleController();
    }
}

void UIWindow::makeKeyAndVisible()
{
    auto self = sharedAs<UIWindow>();
    UIApplication::shared().setKeyWindow(self);
    // The key window is set on every call, but unhiding, layout and appearance happen only the
    // first time.
    if (visible_)
        return;
    visible_ = true;
    setHidden(false);
    if (root_)
        root_->beginAppearanceTransition(true, false);
    layoutIfNeeded();
    if (root_)
        root_->endAppearanceTransition();
    UIApplication::shared().updateStatusBarAppearance();
}

bool UIWindow::isKeyWindow() const { return UIApplication::shared().keyWindow().get() == this; }

bool UIWindow::makeFirstResponder(const std::shared_ptr<UIResponder>& responder)
{
    auto current = firstResponder_.lock();
    // Asking for the current responder again succeeds without making it resign.
    if (current == responder)
        return true;
    // If the current responder refuses to resign, the focus stays with it and nothing changes.
    if (current && !current->resignFirstResponder())
        return false;
    firstResponder_ = responder;
    return true;
}

void UIWindow::clearFirstResponder(const UIResponder* responder)
{
    // Clears only if `responder` still holds the focus, so a responder that already lost it cannot
    // drop another's focus.
    if (firstResponder_.lock().get() == responder)
        firstResponder_.reset();
}

void UIWindow::viewLeftWindow(UIView& view)
{
    AlertQueue::viewLeft(*this);
    auto responder = std::dynamic_pointer_cast<UIView>(firstResponder_.lock());
    // The focus is dropped when the leaving view is the responder itself or one of its ancestors,
    // and it is cleared before the responder is told to resign.
    if (responder && (responder.get() == &view || responder->isDescendantOf(&view))) {
        firstResponder_.reset();
        responder->resignFirstResponder();
    }
}

void UIWindow::scheduleLayout()
{
    // layoutScheduled_ keeps repeated requests within one turn to a single posted pass.
    if (layoutScheduled_)
        return;
    layoutScheduled_ = true;
    // A weak capture: a window freed before the pass runs is simply skipped.
    std::weak_ptr<UIWindow> weak = sharedAs<UIWindow>();
    RunLoop::main()->post([weak] {
        if (auto w = weak.lock()) {
            // The flag is reset before layout, so a request made during the pass posts another
            // pass.
            w->layoutScheduled_ = false;
            w->layoutIfNeeded();
        }
    });
}

void UIWindow::layoutSubviews()
{
    UIView::layoutSubviews();
    // Keeps the root's view sized to the window, but only when that view is already loaded.
    if (root_ && root_->isViewLoaded())
        root_->view()->setFrame(bounds());
}

} // namespace platform
