/*
 * Shows a full-screen card promoting the app described by the status record's move-app entry, and
 * handles its three exits. makePromoteView stores the host and the close callback, then
 * setUpPromoteView loads the nib, sets the fixed button titles and fills the texts from
 * appStatus.moveApp when there is one. The nib's actions route each button to dismissPromotion
 * with its exit: opening the app's URL, remembering the promotion as dismissed, or the caller's
 * close callback. The first two read appStatus again at tap time, so they act on the promotion
 * current then.
 */
#include "uikit/KDPromoteView.h"

#include "data/StatusBase.h"
#include "platform/foundation/URL.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/ImageViewLoading.h"
#include "platform/ui/ClassRegistry.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIGestureRecognizer.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UINib.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UIViewController.h"
#include "uikit/ScaleOut.h"

#include <iostream>

using namespace platform;

QV_REGISTER_CLASS(KDPromoteView, UIView)
{
    c.outlet("contentView", &KDPromoteView::contentView)
        .outlet("containerView", &KDPromoteView::containerView)
        .outlet("imgViewIcon", &KDPromoteView::imgViewIcon)
        .outlet("lblAppTitle", &KDPromoteView::lblAppTitle)
        .outlet("lblAppSubtitle", &KDPromoteView::lblAppSubtitle)
        .outlet("lblTitle", &KDPromoteView::lblTitle)
        .outlet("lblDescription", &KDPromoteView::lblDescription)
        .outlet("btnPrimary", &KDPromoteView::btnPrimary)
        .outlet("btnSecondary", &KDPromoteView::btnSecondary)
        .outlet("btnClose", &KDPromoteView::btnClose)
        .action("btnPrimaryAct:", &KDPromoteView::btnPrimaryAct)
        .action("btnSecondaryAct:", &KDPromoteView::btnSecondaryAct)
        .action("btnCloseAct:", &KDPromoteView::btnCloseAct);
}

namespace {
// Takes a strong pointer, so callers lock a weak host first; a null host changes nothing.
void setBackSwipeEnabled(const std::shared_ptr<UIViewController>& host, bool enabled)
{
    if (!host)
        return;
    if (auto nav = host->navigationController())
        if (auto& gesture = nav->interactivePopGestureRecognizer())
            gesture->setEnabled(enabled);
}

// A missing outlet is skipped; the optional text is handed to the label as it is.
void showText(const std::weak_ptr<UILabel>& outlet, const std::optional<std::string>& text)
{
    if (auto label = outlet.lock())
        label->setText(text);
}
} // namespace

std::shared_ptr<KDPromoteView> KDPromoteView::makePromoteView(
    const std::shared_ptr<UIViewController>& currentVC, std::function<void()> cancelAction)
{
    auto view = std::make_shared<KDPromoteView>();
    view->currentVC = currentVC;
    view->cancelAction = std::move(cancelAction);
    view->setUpPromoteView();
    return view;
}

void KDPromoteView::setUpPromoteView()
{
    // The nib is loaded with this view as its owner, which fills the registered outlets and
    // actions.
    auto loaded = loadNibNamed(kCONTENT_XIB_NAME, sharedAs<KDPromoteView>());
    if (!loaded)
        // The nib ships with the app; without it the view is empty and its caller can still remove it.
        std::cerr << "KDPromoteView: " << loaded.error() << '\n';
    if (contentView) {
        addSubview(contentView);
        contentView->setFrame(bounds());
        contentView->setAutoresizingMask(UIViewAutoresizing::widthAndHeight());
    }
    if (auto button = btnPrimary.lock())
        button->setTitle("Download Now", UIControlState::normal);
    if (auto button = btnSecondary.lock())
        button->setTitle("Don't Show Again", UIControlState::normal);
    std::cout << "initedFullsize" << std::endl;
    // Without a move-app promotion the labels keep whatever the nib set.
    if (appStatus.moveApp)
        fillPromotion(*appStatus.moveApp);
}

void KDPromoteView::fillPromotion(const MoveApp& moveApp)
{
    if (auto icon = imgViewIcon.lock())
        platform::setImage(icon, URL::fromString(moveApp.appIconURL.value_or("")), nullptr);
    showText(lblAppTitle, moveApp.appName);
    showText(lblAppSubtitle, moveApp.appSubtitle);
    showText(lblTitle, moveApp.title);
    showText(lblDescription, moveApp.description);
    // The second button hides only when dontShowID is present but empty; when it is absent the
    // button stays, and its tap only closes the card, since dontShowPromotionAgain needs an ID.
    if (auto button = btnSecondary.lock())
        button->setHidden(moveApp.dontShowID && moveApp.dontShowID->empty());
}

void KDPromoteView::dismissPromotion(std::function<void()> then)
{
    // Further taps while the card leaves return at once; without contentView nothing is removed
    // and `then` never runs.
    if (dismissing_ || !contentView)
        return;
    dismissing_ = true;
    auto self = sharedAs<KDPromoteView>();
    // The closure holds the view strongly, keeping it alive through its own removal.
    scaleOut(contentView, [self, then = std::move(then)] {
        self->removeFromSuperview();
        setBackSwipeEnabled(self->currentVC.lock(), true);
        if (then)
            then();
    });
}

// Both static exits run after the card is gone and read the promotion at that moment.
void KDPromoteView::btnPrimaryAct() { dismissPromotion(openPromotedApp); }

void KDPromoteView::btnSecondaryAct() { dismissPromotion(dontShowPromotionAgain); }

void KDPromoteView::btnCloseAct()
{
    // The callback is copied into the closure, so the one set at tap time runs even if the member
    // changes during the animation.
    dismissPromotion([action = cancelAction] {
        if (action)
            action();
    });
}

void KDPromoteView::openPromotedApp()
{
    // Nothing happens without a promotion, without an app URL, or with one that does not parse.
    if (!appStatus.moveApp || !appStatus.moveApp->appURL)
        return;
    if (auto url = URL::fromString(*appStatus.moveApp->appURL))
        UIApplication::shared().openURL(*url);
}

void KDPromoteView::dontShowPromotionAgain()
{
    if (!appStatus.moveApp || !appStatus.moveApp->dontShowID)
        return;
    // Stores true under the key from dontShowKey; e.g. an ID of abc is stored as ds-abc.
    UserDefaults::standardUserDefaults().set(dontShowKey(*appStatus.moveApp->dontShowID), true);
}

std::string KDPromoteView::dontShowKey(const std::string& dontShowID) { return "ds-" + dontShowID; }

std::shared_ptr<KDPromoteView> showPromoteView(UIViewController& host, std::function<void()> cancelAction)
{
    auto view = KDPromoteView::makePromoteView(host.sharedAs<UIViewController>(), std::move(cancelAction));
    // The frame comes from the main screen's bounds, not the host view's; the view starts 10%
    // larger and invisible so the animation below scales it in.
    const auto screen = UIScreen::main().bounds();
    view->setFrame({ 0, 0, screen.width(), screen.height() });
    view->setTransform(CGAffineTransform::scale(1.1, 1.1));
    view->setAlpha(0);
    host.view()->addSubview(view);
    // The back swipe stays off until dismissPromotion turns it back on.
    setBackSwipeEnabled(host.sharedAs<UIViewController>(), false);
    UIView::animate(0.2, [view] {
        view->setAlpha(1);
        view->setTransform(CGAffineTransform::identity());
    });
    return view;
}
