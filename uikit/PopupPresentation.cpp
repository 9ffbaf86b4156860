/*
 * Shows a popup either as an overlay view on a screen's root view or inside a popup screen loaded
 * from the storyboard and presented over that screen. showPopup chooses the path: the overlay at
 * once when asked, immediate presentation when the screen has no window, and otherwise a turn in
 * the window's alert queue. presentPopupScreen falls back to the overlay whenever the popup screen
 * cannot be made.
 */
#include "uikit/PopupPresentation.h"

#include "platform/ui/AlertQueue.h"
#include "platform/ui/UIGestureRecognizer.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UIStoryboard.h"
#include "platform/ui/UIWindow.h"
#include "uikit/KDPopupView.h"
#include "uikit/KDPopupViewController.h"

#include <iostream>

using namespace platform;

namespace {
void presentPopupScreen(UIViewController& screen, const KDPopupDataModel& data)
{
    auto storyboard = UIStoryboard::load("KDPopupStoryboard");
    // A failed storyboard load and a failed instantiation both leave popupScreen null, but only
    // the load failure carries an error to print.
    auto popupScreen
        = storyboard ? storyboard.value()->instantiate<KDPopupViewController>("KDPopupViewController") : nullptr;
    if (!popupScreen) {
        // The message must reach the user all the same.
        if (!storyboard)
            std::cerr << storyboard.error() << '\n';
        showPopupView(screen, data, false, true);
        return;
    }
    popupScreen->kdPopupData = data;
    screen.present(popupScreen, false);
}
} // namespace

void showPopup(UIViewController& screen, const KDPopupDataModel& data, bool asOverlay)
{
    if (asOverlay) {
        showPopupView(screen, data, false, true);
        return;
    }
    // A screen whose view is not loaded, or not in a window, has no alert queue to wait in, so it
    // presents straight away.
    auto window = screen.isViewLoaded() ? screen.view()->window() : nullptr;
    if (!window) {
        presentPopupScreen(screen, data);
        return;
    }
    // While another popup or alert is on show this one waits its turn; by then the screen may present
    // something else, and the popup goes over that.
    AlertQueue::of(*window).raise([weak = screen.weakAs<UIViewController>(), data] {
        // The queued task holds the screen only weakly, so if the screen is gone by its turn
        // nothing is shown.
        auto host = weak.lock();
        // Climbs to the topmost presented screen but stops below one that is being dismissed, so
        // the popup lands on a screen that stays.
        while (host && host->presentedViewController() && !host->presentedViewController()->isBeingDismissed())
            host = host->presentedViewController();
        if (host)
            presentPopupScreen(*host, data);
    });
}

std::shared_ptr<KDPopupView> showPopupView(
    UIViewController& screen, const KDPopupDataModel& data, bool fromVC, bool animated)
{
    auto popup = KDPopupView::makePopupView(data, screen.sharedAs<UIViewController>(), fromVC);
    // The overlay covers the whole main screen, starting enlarged and transparent as the state
    // that appearOnTurn brings in from.
    const auto bounds = UIScreen::main().bounds();
    popup->setFrame({ 0, 0, bounds.width(), bounds.height() });
    popup->setTransform(CGAffineTransform::scale(1.1, 1.1));
    popup->setAlpha(0);
    popup->setTag(KDPopupView::popupTag);
    screen.view()->addSubview(popup);
    // The back swipe is switched off so the screen cannot be popped from under the overlay.
    if (auto nav = screen.navigationController())
        if (auto& gesture = nav->interactivePopGestureRecognizer())
            gesture->setEnabled(false);
    popup->appearOnTurn(animated);
    return popup;
}
