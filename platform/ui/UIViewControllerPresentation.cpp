// Modal presentation and dismissal of view controllers.
#include "platform/ui/UIViewController.h"

#include "platform/foundation/RunLoop.h"
#include "platform/ui/AlertQueue.h"
#include "platform/ui/UIAlertController.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIViewAnimation.h"
#include "platform/ui/UIWindow.h"

#include <iostream>

namespace platform {

namespace {
constexpr TimeInterval presentationDuration = 0.3;

// What a presentation shows while it runs: a card (an alert) fades and settles in place over its dimmed
// backdrop, a full screen comes up from the bottom; dismissals run the other way.
void showTransition(UIView* backdrop, UIView& view, bool appearing)
{
    UIViewPresentation shown = UIViewPresentation::of(view), away = shown;
    if (backdrop) {
        away.alpha = 0;
        away.transform.a *= appearing ? 1.1 : 0.95;
        away.transform.d *= appearing ? 1.1 : 0.95;
        UIViewPresentation dim = UIViewPresentation::of(*backdrop), clear = dim;
        clear.alpha = 0;
        UIViewAnimation::animatePresentation(
            *backdrop, appearing ? clear : dim, appearing ? dim : clear, presentationDuration);
    } else {
        away.transform.ty += view.bounds().height();
    }
    UIViewAnimation::animatePresentation(
        view, appearing ? away : shown, appearing ? shown : away, presentationDuration);
}

void runTransition(bool animated, std::function<void()> finish)
{
    if (!animated) {
        finish();
        return;
    }
    auto loop = RunLoop::main();
    loop->postAt(loop->now() + presentationDuration, std::move(finish));
}
} // namespace

void UIViewController::present(
    const std::shared_ptr<UIViewController>& controller, bool animated, Completion completion)
{
    if (!controller || controller.get() == this)
        return;
    // An alert raised while another alert or popup is on show waits for its turn; by then this controller may
    // present something else, and the alert goes over that.
    static bool onItsTurn = false;
    auto shownIn = isViewLoaded() ? view_->window() : nullptr;
    if (shownIn && !onItsTurn && std::dynamic_pointer_cast<UIAlertController>(controller)) {
        auto raisedNow = std::make_shared<bool>(true);
        AlertQueue::of(*shownIn).raise(
            [weak = weakAs<UIViewController>(), controller, animated, raisedNow, completion = std::move(completion)] {
                auto host = weak.lock();
                while (host && !*raisedNow && host->presented_ && !host->presented_->beingDismissed_)
                    host = host->presented_;
                if (!host)
                    return;
                onItsTurn = true;
                host->present(controller, animated, completion);
                onItsTurn = false;
            });
        *raisedNow = false;
        return;
    }
    if (presented_) {
        std::cerr << "Attempt to present " << controller->className() << " on " << className()
                  << " which is already presenting " << presented_->className() << '\n';
        return;
    }
    if (controller->presentingViewController() || controller->parent()) {
        std::cerr << "Attempt to present " << controller->className() << " which is already shown elsewhere\n";
        return;
    }
    auto window = isViewLoaded() ? view_->window() : nullptr;
    if (!window) {
        std::cerr << "Attempt to present " << controller->className() << " on " << className()
                  << " whose view is not in the window hierarchy\n";
        return;
    }
    auto self = sharedAs<UIViewController>();
    presented_ = controller;
    controller->presenting_ = self;
    controller->beingPresented_ = true;
    controller->loadViewIfNeeded();

    // A full-screen presentation covers everything below it; sheets and over-full-screen styles leave the
    // presenting screen on show.
    const bool covers = controller->effectivePresentationStyle() == UIModalPresentationStyle::fullScreen;
    auto covered = covers ? rootAncestor() : nullptr;
    if (covered)
        covered->beginAppearanceTransition(false, animated);
    installPresentedView(controller);
    if (std::dynamic_pointer_cast<UIAlertController>(controller))
        AlertQueue::of(*window).shown(controller->view());
    if (animated)
        showTransition(controller->backdrop_.get(), *controller->view(), true);
    controller->beginAppearanceTransition(true, animated);

    runTransition(animated, [controller, covered, completion = std::move(completion)] {
        if (covered)
            covered->endAppearanceTransition();
        controller->endAppearanceTransition();
        controller->beingPresented_ = false;
        UIApplication::shared().updateStatusBarAppearance();
        if (completion)
            completion();
    });
}

void UIViewController::installPresentedView(const std::shared_ptr<UIViewController>& presented)
{
    auto window = view_->window();
    auto v = presented->view();
    if (auto frame = presented->preferredPresentedFrame(window->bounds())) {
        presented->backdrop_ = std::make_shared<UIView>(window->bounds());
        presented->backdrop_->setBackgroundColor(UIColor::black().withAlphaComponent(0.2));
        presented->backdrop_->setAutoresizingMask(UIViewAutoresizing::widthAndHeight());
        window->addSubview(presented->backdrop_);
        v->setFrame(*frame);
    } else {
        v->setFrame(window->bounds());
        v->setAutoresizingMask(UIViewAutoresizing::widthAndHeight());
    }
    window->addSubview(v);
}

void UIViewController::dismiss(bool animated, Completion completion)
{
    // Called on a presenter it dismisses what it presents; called on a presented controller, itself.
    auto presenter = presented_ ? sharedAs<UIViewController>() : presenting_.lock();
    if (!presenter) {
        if (completion)
            completion();
        return;
    }
    presenter->performDismissal(animated, std::move(completion));
}

void UIViewController::performDismissal(bool animated, Completion completion)
{
    if (!presented_ || presented_->beingDismissed_)
        return;
    // Everything the dismissed controller presents goes with it, topmost first.
    std::vector<std::shared_ptr<UIViewController>> chain;
    for (auto c = presented_; c; c = c->presented_)
        chain.insert(chain.begin(), c);
    const bool uncovers = presented_->effectivePresentationStyle() == UIModalPresentationStyle::fullScreen;
    auto uncovered = uncovers ? rootAncestor() : nullptr;

    for (auto& c : chain) {
        c->beingDismissed_ = true;
        if (animated && c->isViewLoaded())
            showTransition(c->backdrop_.get(), *c->view_, false);
        c->beginAppearanceTransition(false, animated);
    }
    if (uncovered)
        uncovered->beginAppearanceTransition(true, animated);

    auto self = sharedAs<UIViewController>();
    runTransition(animated, [self, chain, uncovered, completion = std::move(completion)] {
        for (auto& c : chain) {
            if (c->isViewLoaded())
                c->view_->removeFromSuperview();
            if (c->backdrop_)
                c->backdrop_->removeFromSuperview();
            c->backdrop_.reset();
            c->endAppearanceTransition();
            c->beingDismissed_ = false;
            if (auto p = c->presenting_.lock())
                p->presented_.reset();
            c->presenting_.reset();
        }
        if (uncovered)
            uncovered->endAppearanceTransition();
        UIApplication::shared().updateStatusBarAppearance();
        if (completion)
            completion();
    });
}

} // namespace platform
