// Closing a presented sheet as a person does: pulling it down, or Escape.
#include "platform/ui/UIViewController.h"

#include "platform/foundation/RunLoop.h"
#include "platform/ui/UIViewAnimation.h"

#include <algorithm>

namespace platform {

namespace {
constexpr TimeInterval springBackDuration = 0.25;
} // namespace

bool UIViewController::isSheet() const
{
    const auto style = effectivePresentationStyle();
    return style == UIModalPresentationStyle::pageSheet || style == UIModalPresentationStyle::formSheet;
}

bool UIViewController::canBeDismissedInteractively() const
{
    // Only the sheet on top, settled on screen: one that still moves in or out, or that shows something
    // over itself, stays as it is.
    return isSheet() && !modalInPresentation_ && presentingViewController() && !presented_ && !beingPresented_
        && !beingDismissed_ && !sheetPull_ && appearance_ == Appearance::appeared && isViewLoaded();
}

bool UIViewController::beginInteractiveDismissal()
{
    if (!canBeDismissedInteractively())
        return false;
    sheetPull_ = 0;
    beginAppearanceTransition(false, true);
    holdSheetPull(0);
    return true;
}

void UIViewController::holdSheetPull(double translation)
{
    // Pulled upwards the sheet hardly moves, as if held at its top.
    const double shown = translation >= 0 ? translation : translation / 8;
    UIViewPresentation place = UIViewPresentation::of(*view_);
    place.transform.ty += shown;
    UIViewAnimation::holdPresentation(*view_, place);
    if (backdrop_) {
        // The dimming lifts as the sheet goes down.
        UIViewPresentation dim = UIViewPresentation::of(*backdrop_);
        const double height = view_->bounds().height();
        dim.alpha *= height > 0 ? std::clamp(1 - shown / height, 0.0, 1.0) : 1;
        UIViewAnimation::holdPresentation(*backdrop_, dim);
    }
}

void UIViewController::updateInteractiveDismissal(double translation)
{
    if (!sheetPull_)
        return;
    sheetPull_ = translation;
    holdSheetPull(translation);
}

void UIViewController::endInteractiveDismissal(bool completed)
{
    if (!sheetPull_)
        return;
    const double pulled = std::max(0.0, *sheetPull_);
    sheetPull_.reset();
    auto keepAlive = sharedAs<UIViewController>();
    if (completed) {
        // The dismissal slides on from where the finger left the sheet.
        dismiss(true);
        UIViewAnimation::releasePresentation(*view_);
        if (backdrop_)
            UIViewAnimation::releasePresentation(*backdrop_);
        return;
    }
    // Springs back: the sheet slides up to its place and appears again.
    auto springBack = [&](UIView& v) {
        auto from = UIViewAnimation::presentation(v).value_or(UIViewPresentation::of(v));
        UIViewAnimation::releasePresentation(v);
        UIViewAnimation::animatePresentation(v, from, UIViewPresentation::of(v), springBackDuration);
    };
    springBack(*view_);
    if (backdrop_)
        springBack(*backdrop_);
    beginAppearanceTransition(true, true);
    auto loop = RunLoop::main();
    const TimeInterval duration = pulled > 0 ? springBackDuration : 0;
    loop->postAt(loop->now() + duration, [weak = weakAs<UIViewController>()] {
        // Unless something else took the sheet away in the meantime.
        if (auto sheet = weak.lock(); sheet && sheet->appearance_ == Appearance::appearing && !sheet->beingDismissed_)
            sheet->endAppearanceTransition();
    });
}

bool UIViewController::dismissInteractively()
{
    if (!beginInteractiveDismissal())
        return false;
    endInteractiveDismissal(true);
    return true;
}

} // namespace platform
