/*
 * Puts a loading overlay over the key window and takes it away again. showLoadingOverlay adds a
 * lightly dimmed full-screen view tagged loadingOverlayTag, holding a white rounded 100-point box
 * with a looping loading animation; removeLoadingOverlay finds the overlay by that tag and removes
 * it.
 */
#include "uikit/LoadingOverlay.h"

#include "platform/services/AnimationView.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UIViewController.h"
#include "platform/ui/UIWindow.h"

#include <iostream>

using namespace platform;

namespace {
std::shared_ptr<AnimationView> makeLoadingAnimation()
{
    auto animation = AnimationView::named("loading");
    animation->setContentMode(UIViewContentMode::scaleAspectFit);
    animation->setFrame({ 0, 0, 100, 100 });
    // FIXME: the platform's views have no compression-resistance priority yet; this view's is 50 horizontally.
    animation->setUserInteractionEnabled(false);
    // Loops over the full range; the completion only logs whether the play ended or was cancelled.
    animation->play(0, 1, AnimationLoopMode::loop,
        [](bool finished) { std::cout << (finished ? "Animation Complete" : "Animation cancelled") << std::endl; });
    return animation;
}
} // namespace

void showLoadingOverlay(UIView& view)
{
    auto window = UIApplication::shared().keyWindow();
    // The tag check makes repeated calls add nothing while an overlay is up, and without a key
    // window nothing is shown.
    if (!window || window->viewWithTag(loadingOverlayTag))
        return;
    const auto screen = UIScreen::main().bounds();
    auto overlay = std::make_shared<UIView>(CGRect { 0, 0, screen.width(), screen.height() });
    overlay->setBackgroundColor(UIColor::black().withAlphaComponent(0.2));
    overlay->setTag(loadingOverlayTag);

    auto box = std::make_shared<UIView>(CGRect { 0, 0, 100, 100 });
    // The centre is in the view's superview's coordinates, as the view's own centre is.
    box->setCenter(view.center());
    box->setBackgroundColor(UIColor::white());
    box->setClipsToBounds(true);
    box->layer()->setCornerRadius(16);

    box->addSubview(makeLoadingAnimation());
    overlay->addSubview(box);
    window->addSubview(overlay);
}

void removeLoadingOverlay(UIViewController& screen)
{
    removeLoadingOverlay();
    // The screen's view is enabled for touches even when no overlay was found.
    screen.view()->setUserInteractionEnabled(true);
}

void removeLoadingOverlay()
{
    if (auto window = UIApplication::shared().keyWindow())
        if (auto overlay = window->viewWithTag(loadingOverlayTag))
            overlay->removeFromSuperview();
}
