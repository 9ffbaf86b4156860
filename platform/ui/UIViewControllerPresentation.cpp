// Modal presentation and dismissal of view controllers.
#include "platform/ui/UIViewController.h"

#include "platform/foundation/RunLoop.h"
#include "platform/ui/AlertQueue.h"
#include "platform/ui/UIAlertController.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIViewAnimation.h"
#include "platform/ui/UIWindow.h"

#include <algorithm>
#include <iostream>

namespace platform {

namespace {
constexpr TimeInterval presentationDuration = 0.3;

// What a presentation shows while it runs: a card (an alert) fades and settles in place over its dimmed
// backdrop, a sheet or a full screen comes up from the bottom; dismissals run the other way.
void showTransition(UIView* backdrop, UIView& view, bool appearing, bool sheet)
{
    UIViewPresentation shown = UIViewPresentation::of(view), away = shown;
    // Going away starts from what is on show (a sheet a person has pulled part of the way down).
    const UIViewPresentation onShow = appearing ? shown : UIViewAnimation::presentation(view).value_or(shown);
    if (backdrop) {
        away.alpha = 0;
        away.transform.a *= appearing ? 1.1 : 0.95;
        away.transform.d *= appearing ? 1.1 : 0.95;
        UIViewPresentation dim = UIViewPresentation::of(*backdrop), clear = dim;
        clear.alpha = 0;
        const UIViewPresentation dimOnShow = appearing ? dim : UIViewAnimation::presentation(*backdrop).value_or(dim);
        UIViewAnimation::animatePresentation(
            *backdrop, appearing ? clear : dimOnShow, appearing ? dim : clear, presentationDuration);
    }
    if (!backdrop || sheet) {
        away = shown;
        away.transform.ty += view.bounds().height();
    }
    UIViewAnimation::animatePresentation(
        view, appearing ? away : onShow, appearing ? shown : away, presentationDuration);
}

// A sheet leaves the status bar's strip and a little more of the screen beneath on show.
constexpr double sheetTopInset = 54;
constexpr double sheetCornerRadius = 12;

CGRect sheetFrame(CGRect container)
{
    return { container.minX(), container.minY() + sheetTopInset, container.width(),
        std::max(0.0, container.height() - sheetTopInset) };
}

// The small bar at the top of a sheet that tells a person it can be pulled down.
std::shared_ptr<UIView> makeGrabber(double sheetWidth)
{
    constexpr double width = 36, height = 5;
    auto grabber = std::make_shared<UIView>(CGRect { (sheetWidth - width) / 2, 6, width, height });
    grabber->setBackgroundColor(UIColor::rgb(0.78, 0.78, 0.8, 1));
    grabber->layer()->setCornerRadius(height / 2);
    grabber->setUserInteractionEnabled(false);
    return grabber;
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
        showTransition(controller->backdrop_.get(), *controller->view(), true, controller->isSheet());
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
    auto frame = presented->preferredPresentedFrame(window->bounds());
    if (!frame && presented->isSheet())
        frame = sheetFrame(window->bounds());
    if (frame) {
        presented->backdrop_ = std::make_shared<UIView>(window->bounds());
        presented->backdrop_->setBackgroundColor(UIColor::black().withAlphaComponent(0.2));
        presented->backdrop_->setAutoresizingMask(UIViewAutoresizing::widthAndHeight());
        window->addSubview(presented->backdrop_);
        v->setFrame(*frame);
        if (presented->isSheet()) {
            v->setAutoresizingMask(UIViewAutoresizing::widthAndHeight());
            v->layer()->setCornerRadius(sheetCornerRadius);
            presented->grabber_ = makeGrabber(v->bounds().width());
            v->addSubview(presented->grabber_);
        }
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
            showTransition(c->backdrop_.get(), *c->view_, false, c->isSheet());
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
            if (c->grabber_)
                c->grabber_->removeFromSuperview();
            c->grabber_.reset();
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
