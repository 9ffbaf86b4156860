/*
 * Keeps a stack of child view controllers and shows the top one's view under a navigation bar,
 * changing screens through transition(). Each stack change first completes any pending transition,
 * then updates the stack and children. transition() then sends appearance and delegate callbacks
 * and installs the new view; it either finishes at once or slides the screens and leaves the
 * finish in pendingFinish_ for a run loop timer. A back swipe takes its own path:
 * beginInteractivePop starts appearance, updateInteractivePop holds both screens at the finger's
 * progress, and endInteractivePop animates the rest of the way before finishInteractivePop either
 * pops or restores.
 */
#include "platform/ui/UINavigationController.h"

#include "platform/ui/UIApplication.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UITabBarController.h"
#include "platform/ui/UIViewAnimation.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace platform {

UINavigationController::UINavigationController() = default;

std::shared_ptr<UINavigationController> UINavigationController::withRoot(const std::shared_ptr<UIViewController>& root)
{
    auto nav = std::make_shared<UINavigationController>();
    nav->setRootViewController(root);
    return nav;
}

void UINavigationController::setRootViewController(const std::shared_ptr<UIViewController>& root)
{
    // A null root leaves the stack as it was.
    if (root)
        setViewControllers({ root }, false);
}

std::shared_ptr<UIViewController> UINavigationController::visibleViewController() const
{
    auto top = topViewController();
    if (!top)
        return nullptr;
    // Follows the chain of presentations from the top controller, so the result is the last
    // controller presented over it.
    for (auto p = top->presentedViewController(); p; p = p->presentedViewController())
        top = p;
    return top;
}

std::shared_ptr<UINavigationBar> UINavigationController::navigationBar()
{
    // The bar is made on first use and takes the hidden state recorded before it existed.
    if (!bar_) {
        bar_ = std::make_shared<UINavigationBar>();
        bar_->setHidden(barHidden_);
    }
    return bar_;
}

// The animated flag is ignored; the bar hides or shows at once.
void UINavigationController::setNavigationBarHidden(bool hidden, bool)
{
    barHidden_ = hidden;
    navigationBar()->setHidden(hidden);
}

// Screen changes animate and send appearance callbacks only while this controller has appeared.
bool UINavigationController::onScreen() const { return appearance() == Appearance::appeared; }

void UINavigationController::syncChildren()
{
    // Adopts each stacked controller that is not yet this controller's child; this step only adds
    // children, never removes them.
    for (auto& c : stack_)
        if (c->parent().get() != this)
            addChild(c);
}

void UINavigationController::setViewControllers(
    std::vector<std::shared_ptr<UIViewController>> controllers, bool animated)
{
    // Completes any running transition first, so `from` and the stack read below are the settled
    // ones.
    finishPendingTransition();
    std::erase(controllers, nullptr);
    auto from = topViewController();
    std::vector<std::shared_ptr<UIViewController>> leaving;
    // Controllers missing from the new list stop being children only when the transition finishes.
    for (auto& c : stack_)
        if (std::find(controllers.begin(), controllers.end(), c) == controllers.end())
            leaving.push_back(c);
    stack_ = std::move(controllers);
    syncChildren();
    transition(from, topViewController(), animated, std::move(leaving));
}

void UINavigationController::pushViewController(const std::shared_ptr<UIViewController>& controller, bool animated)
{
    // A null controller, or one already on the stack, is ignored.
    if (!controller || std::find(stack_.begin(), stack_.end(), controller) != stack_.end())
        return;
    if (controller->parent() || controller->presentingViewController())
        return; // a controller lives in one place at a time
    finishPendingTransition();
    auto from = topViewController();
    stack_.push_back(controller);
    addChild(controller);
    transition(from, controller, animated, {});
}

std::shared_ptr<UIViewController> UINavigationController::popViewController(bool animated)
{
    finishPendingTransition();
    // The root is never popped: with fewer than two controllers nothing changes and null is
    // returned.
    if (stack_.size() < 2)
        return nullptr;
    auto from = stack_.back();
    stack_.pop_back();
    // The popped controller is passed as leaving, so it is detached from this parent only when the
    // transition finishes.
    transition(from, topViewController(), animated, { from });
    return from;
}

std::vector<std::shared_ptr<UIViewController>> UINavigationController::popToRootViewController(bool animated)
{
    finishPendingTransition();
    if (stack_.size() < 2)
        return {};
    auto from = stack_.back();
    // Returns everything above the root, bottom first; only the previous top is animated away.
    std::vector<std::shared_ptr<UIViewController>> popped(stack_.begin() + 1, stack_.end());
    stack_.resize(1);
    transition(from, topViewController(), animated, popped);
    return popped;
}

void UINavigationController::installChildView(const std::shared_ptr<UIViewController>& child, bool belowCurrent)
{
    // Does nothing before the container's view loads; loadView installs the top controller at that
    // point.
    if (!isViewLoaded() || !child)
        return;
    auto v = child->view();
    v->setFrame(view()->bounds());
    v->setAutoresizingMask(UIViewAutoresizing::widthAndHeight());
    const auto& subviews = view()->subviews();
    // Below the bar; when going back, also below the controller that leaves.
    std::shared_ptr<UIView> anchor = navigationBar();
    // Going back, the first subview that is neither the child nor the bar becomes the anchor, so
    // the child is inserted beneath it.
    if (belowCurrent)
        for (auto& s : subviews)
            if (s != v && s != bar_) {
                anchor = s;
                break;
            }
    // A view already in the container keeps its place in the subview order.
    if (v->superview().get() == view().get())
        return;
    view()->insertSubviewBelow(v, anchor);
}

void UINavigationController::transition(const std::shared_ptr<UIViewController>& from,
    const std::shared_ptr<UIViewController>& to, bool animated, std::vector<std::shared_ptr<UIViewController>> leaving,
    bool interactive)
{
    // Taken here so the timer below can hold the controller weakly.
    auto self = sharedAs<UINavigationController>();
    const bool visible = onScreen();
    // The shown controller's view loads with the container's, not before.
    if (to && isViewLoaded())
        to->loadViewIfNeeded();
    const bool changes = from != to;
    // Animates only when asked, on screen, and between two different controllers with a non-null
    // `from`; showing the first controller, or any change off screen, finishes at once.
    const bool animate = animated && visible && changes && from;
    // A coordinator exists only for animated changes and is completed when the finish runs.
    coordinator_ = animate ? std::make_shared<UIViewControllerTransitionCoordinator>(interactive) : nullptr;
    if (auto d = delegate_.lock(); d && to && changes)
        d->navigationControllerWillShowViewController(*this, to, animated);
    if (visible && changes) {
        if (from)
            from->beginAppearanceTransition(false, animated);
        if (to)
            to->beginAppearanceTransition(true, animated);
    }
    // `from` is off the stack exactly when it is being popped or dropped, which makes this a
    // backward move.
    const bool goingBack = from && std::find(stack_.begin(), stack_.end(), from) == stack_.end();
    installChildView(to, goingBack);
    if (auto tabs = tabBarController())
        tabs->updateTabBarPlacement();
    if (animate)
        slide(from, to, goingBack);

    // Copied so the finish can tell whether a later transition has replaced coordinator_ before it
    // clears it.
    auto coordinator = coordinator_;
    // The finish is kept by this controller until its timer fires, so it holds the controller only as `this`
    // (whoever runs it holds the controller): a container dropped mid-transition is freed with it.
    auto finish = [this, from, to, visible, changes, animated, leaving = std::move(leaving), coordinator] {
        pendingFinish_ = nullptr;
        pendingTimer_ = 0;
        // The old view is removed only while it is still a subview of this container's view.
        if (from && changes && from->isViewLoaded() && from->view()->superview() == view())
            from->view()->removeFromSuperview();
        if (visible && changes) {
            if (from)
                from->endAppearanceTransition();
            if (to)
                to->endAppearanceTransition();
        }
        // Leaving controllers are detached only while this controller is still their parent, so
        // one that has since been moved elsewhere is left alone.
        for (auto& l : leaving)
            if (l->parent().get() == this)
                l->removeFromParent();
        if (coordinator_ == coordinator)
            coordinator_.reset();
        if (coordinator)
            coordinator->complete(false);
        if (auto d = delegate_.lock(); d && to && changes)
            d->navigationControllerDidShowViewController(*this, to, animated);
        UIApplication::shared().updateStatusBarAppearance();
    };
    // Without animation, the finish runs synchronously inside this call.
    if (!animate) {
        finish();
        return;
    }
    // The finish is stored rather than captured by the timer, so finishPendingTransition can
    // cancel the timer and run it early; the timer runs it only if it is still pending.
    pendingFinish_ = std::move(finish);
    auto loop = RunLoop::main();
    std::weak_ptr<UINavigationController> weak = self;
    pendingTimer_ = loop->postAt(loop->now() + transitionDuration, [weak] {
        if (auto nav = weak.lock(); nav && nav->pendingFinish_) {
            auto f = std::move(nav->pendingFinish_);
            f();
        }
    });
}

void UINavigationController::slide(
    const std::shared_ptr<UIViewController>& from, const std::shared_ptr<UIViewController>& to, bool goingBack)
{
    // The new screen comes in from the right over the old one, which drifts a third of the way left; going
    // back runs the other way.
    const double width = view()->bounds().width();
    // Only the presentation's x translation is animated, and frames stay put. Pushing on a
    // 390-point-wide container, the old screen goes from 0 to -130 and the new one from 390 to 0.
    auto move = [](const std::shared_ptr<UIViewController>& screen, double fromX, double toX) {
        if (!screen || !screen->isViewLoaded())
            return;
        auto& v = *screen->view();
        UIViewPresentation start = UIViewPresentation::of(v), end = start;
        start.transform.tx += fromX;
        end.transform.tx += toX;
        UIViewAnimation::animatePresentation(v, start, end, transitionDuration);
    };
    if (goingBack) {
        move(from, 0, width);
        move(to, -width / 3, 0);
    } else {
        move(from, 0, -width / 3);
        move(to, width, 0);
    }
}

void UINavigationController::finishPendingTransition()
{
    // A back swipe in progress is given up first; that stores a deferred finish, which then runs
    // just below.
    if (interactive_)
        endInteractivePop(false);
    if (!pendingFinish_)
        return;
    // Cancelling the timer before running the finish means the finish runs exactly once.
    RunLoop::main()->cancel(pendingTimer_);
    // Moved into a local before the call, because the finish resets pendingFinish_, which would
    // otherwise destroy the lambda while it runs.
    auto f = std::move(pendingFinish_);
    f();
}

bool UINavigationController::beginInteractivePop()
{
    // A swipe starts only when the gesture is enabled, there is a screen to go back to, no swipe
    // is running, and the controller is on screen.
    if (!popGesture_->isEnabled() || stack_.size() < 2 || interactive_ || !onScreen())
        return false;
    finishPendingTransition();
    auto from = stack_.back();
    auto to = stack_[stack_.size() - 2];
    coordinator_ = std::make_shared<UIViewControllerTransitionCoordinator>(true);
    if (auto d = delegate_.lock())
        d->navigationControllerWillShowViewController(*this, to, true);
    from->beginAppearanceTransition(false, true);
    to->beginAppearanceTransition(true, true);
    // The revealed view goes in beneath the current one, as in an animated pop.
    installChildView(to, true);
    interactive_ = InteractivePop { from, to };
    holdInteractivePop(*interactive_);
    return true;
}

void UINavigationController::updateInteractivePop(double translation)
{
    if (!interactive_)
        return;
    const double width = view()->bounds().width();
    // Progress is the drag as a share of the width, kept in 0...1: 195 points on a 390-point width
    // give 0.5, and a leftward drag gives 0.
    interactive_->progress = width > 0 ? std::clamp(translation / width, 0.0, 1.0) : 0;
    holdInteractivePop(*interactive_);
}

namespace {
// Where the screens of a back swipe show at `progress`: the top one moved that part of the width to the
// right, the one beneath coming in from a third of the way left, as the animated pop moves them.
UIViewPresentation poppingScreen(const UIView& view, double progress)
{
    UIViewPresentation shown = UIViewPresentation::of(view);
    // At progress 0.5 on a 390-point width, the top screen is shifted 195 points right.
    shown.transform.tx += progress * view.bounds().width();
    return shown;
}

UIViewPresentation screenBeneath(const UIView& view, double progress)
{
    UIViewPresentation shown = UIViewPresentation::of(view);
    // On a 390-point width, the screen beneath sits 130 points left at progress 0 and exactly in
    // place at 1.
    shown.transform.tx -= (1 - progress) * view.bounds().width() / 3;
    return shown;
}
} // namespace

void UINavigationController::holdInteractivePop(const InteractivePop& pop)
{
    // Each update holds both screens at the new progress.
    if (pop.from->isViewLoaded())
        UIViewAnimation::holdPresentation(*pop.from->view(), poppingScreen(*pop.from->view(), pop.progress));
    if (pop.to->isViewLoaded())
        UIViewAnimation::holdPresentation(*pop.to->view(), screenBeneath(*pop.to->view(), pop.progress));
}

void UINavigationController::endInteractivePop(bool completed)
{
    if (!interactive_)
        return;
    InteractivePop pop = *interactive_;
    // Cleared before animating, so finishPendingTransition no longer sees a swipe in progress.
    interactive_.reset();
    // The screens slide from where the finger left them for the rest of the way.
    const double target = completed ? 1 : 0;
    // The remaining time is in proportion to the remaining distance: released at 0.7 and
    // completed, the screens take 0.3 of transitionDuration; given up, 0.7.
    const double duration = transitionDuration * std::fabs(target - pop.progress);
    for (auto& [screen, place] : { std::pair { pop.from, &poppingScreen }, std::pair { pop.to, &screenBeneath } }) {
        if (!screen->isViewLoaded())
            continue;
        auto& v = *screen->view();
        // The held presentation is released so the animation can take over from where the finger
        // left it.
        UIViewAnimation::releasePresentation(v);
        UIViewAnimation::animatePresentation(v, place(v, pop.progress), place(v, target), duration);
    }
    auto finish = [this, pop, completed] {
        pendingFinish_ = nullptr;
        pendingTimer_ = 0;
        finishInteractivePop(pop, completed);
    };
    // Released exactly at the end (progress 1 completed, or 0 given up), the finish runs at once.
    if (duration <= 0) {
        finish();
        return;
    }
    // Until the screens have arrived the transition is still running: a push or pop first completes it.
    pendingFinish_ = std::move(finish);
    auto loop = RunLoop::main();
    std::weak_ptr<UINavigationController> weak = sharedAs<UINavigationController>();
    pendingTimer_ = loop->postAt(loop->now() + duration, [weak] {
        if (auto nav = weak.lock(); nav && nav->pendingFinish_) {
            auto f = std::move(nav->pendingFinish_);
            f();
        }
    });
}

void UINavigationController::finishInteractivePop(const InteractivePop& pop, bool completed)
{
    const auto& from = pop.from;
    const auto& to = pop.to;
    // coordinator_ is emptied before any callback below runs.
    auto coordinator = std::move(coordinator_);
    coordinator_.reset();
    if (completed) {
        // The top is popped only if it is still the controller that was swiped away.
        if (!stack_.empty() && stack_.back() == from)
            stack_.pop_back();
        if (from->view()->superview() == view())
            from->view()->removeFromSuperview();
        from->endAppearanceTransition();
        to->endAppearanceTransition();
        from->removeFromParent();
        if (coordinator)
            coordinator->complete(false);
        if (auto d = delegate_.lock())
            d->navigationControllerDidShowViewController(*this, to, true);
    } else {
        // Given up: the screen underneath goes away again and the top one comes back.
        to->beginAppearanceTransition(false, true);
        from->beginAppearanceTransition(true, true);
        if (to->view()->superview() == view())
            to->view()->removeFromSuperview();
        to->endAppearanceTransition();
        from->endAppearanceTransition();
        if (coordinator)
            coordinator->complete(true);
    }
    if (auto tabs = tabBarController())
        tabs->updateTabBarPlacement();
    UIApplication::shared().updateStatusBarAppearance();
}

void UINavigationController::loadView()
{
    // The container starts at the screen's bounds; each child view is later sized to fill it.
    auto container = std::make_shared<UIView>(UIScreen::main().bounds());
    setView(container);
    container->addSubview(navigationBar());
    // The first point at which installChildView can act, since the container's view now exists.
    installChildView(topViewController(), false);
}

void UINavigationController::viewDidLayoutSubviews()
{
    CGRect b = view()->bounds();
    // The bar sits 44 points from the top, spans the full width and has the bar's fixed height.
    navigationBar()->setFrame({ 0, 44, b.width(), UINavigationBar::height });
    // Only child views currently inside the container are resized to fill it.
    for (auto& c : stack_)
        if (c->isViewLoaded() && c->view()->superview() == view())
            c->view()->setFrame({ 0, 0, b.width(), b.height() });
}

std::vector<std::shared_ptr<UIViewController>> UINavigationController::childrenForAppearance() const
{
    // Appearance callbacks go to the top controller alone; an empty stack forwards to none.
    if (auto top = topViewController())
        return { top };
    return {};
}

} // namespace platform
