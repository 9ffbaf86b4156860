/*
 * Builds a popup card from a KDPopupDataModel and runs its life on screen. makePopupView loads the
 * nib into the view, buildPopupContent fills the labels and adds a hairline and a button per
 * model, and applyPopupBackground colours it all for the style. Every button tap goes through
 * dismissPopup, which scales the card out, removes the popup, turns the screen's back swipe back
 * on, dismisses the popup screen when fromVC is set, and only then runs the button's action.
 * Showing is shared with other popups and alerts through the window's AlertQueue, and barShade_
 * holds the tab bar shade, redrawn whenever the popup shows or changes window.
 */
#include "uikit/KDPopupView.h"

#include "platform/ui/AlertQueue.h"
#include "platform/ui/ClassRegistry.h"
#include "platform/ui/NSLayoutConstraint.h"
#include "platform/ui/UIAction.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIGestureRecognizer.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UINib.h"
#include "platform/ui/UIStackView.h"
#include "platform/ui/UIViewController.h"
#include "platform/ui/UIVisualEffectView.h"
#include "platform/ui/UIWindow.h"
#include "uikit/ScaleOut.h"
#include "uikit/TabBarShade.h"

#include <algorithm>
#include <iostream>

using namespace platform;

QV_REGISTER_CLASS(KDPopupView, UIView)
{
    c.outlet("contentView", &KDPopupView::contentView)
        .outlet("containerView", &KDPopupView::containerView)
        .outlet("lblTitle", &KDPopupView::lblTitle)
        .outlet("lblDescription", &KDPopupView::lblDescription)
        .outlet("buttonStackView", &KDPopupView::buttonStackView)
        .outlet("blurView", &KDPopupView::blurView);
}

namespace {
constexpr double separatorHeight = 1;
constexpr double buttonHeight = 48;

// Maps the three button weights onto system font weights; the final return covers values outside
// the enum.
UIFont::Weight fontWeight(KDPopupWeight weight)
{
    switch (weight) {
    case KDPopupWeight::thin:
        return UIFont::Weight::regular;
    case KDPopupWeight::medium:
        return UIFont::Weight::medium;
    case KDPopupWeight::bold:
        return UIFont::Weight::semibold;
    }
    return UIFont::Weight::regular;
}

// Both dark styles, blurred or not, share the dark colours.
bool isDark(KDBackgroundStyle style)
{
    return style == KDBackgroundStyle::dark || style == KDBackgroundStyle::darkblur;
}

// Any link may be missing (screen gone, no navigation controller, no pop gesture), and then
// nothing changes.
void setBackSwipeEnabled(const std::weak_ptr<UIViewController>& screen, bool enabled)
{
    if (auto vc = screen.lock())
        if (auto nav = vc->navigationController())
            if (auto& gesture = nav->interactivePopGestureRecognizer())
                gesture->setEnabled(enabled);
}
} // namespace

std::shared_ptr<KDPopupView> KDPopupView::makePopupView(
    const KDPopupDataModel& data, const std::shared_ptr<UIViewController>& currentVC, bool fromVC)
{
    auto view = std::make_shared<KDPopupView>();
    view->currentVC = currentVC;
    view->fromVC = fromVC;
    // The nib is loaded with this view as its owner, which is how the registered outlets get
    // filled.
    auto loaded = loadNibNamed(view->kCONTENT_XIB_NAME, view);
    if (!loaded)
        // The nib ships with the app; without it the popup is an empty view that its caller can still remove.
        std::cerr << "KDPopupView: " << loaded.error() << '\n';
    // contentView is the only outlet held strongly; pinned to the popup's bounds and resized with
    // it, it carries everything the nib drew.
    if (view->contentView) {
        view->addSubview(view->contentView);
        view->contentView->setFrame(view->bounds());
        view->contentView->setAutoresizingMask(UIViewAutoresizing::widthAndHeight());
    }
    std::cout << "initedFullsize" << std::endl;
    view->buildPopupContent(data);
    view->applyPopupBackground(data.background);
    return view;
}

void KDPopupView::buildPopupContent(const KDPopupDataModel& data)
{
    if (auto title = lblTitle.lock())
        title->setText(data.title);
    if (auto description = lblDescription.lock())
        description->setText(data.description);
    auto stack = buttonStackView.lock();
    // With no buttons or no stack outlet nothing below runs, so the card is not laid out here;
    // layoutSubviews still lays it out later.
    if (data.buttons.empty() || !stack)
        return;
    // Each button gets a hairline above it, so two buttons stack as separator, button, separator,
    // button, and the first is set off from the description.
    for (const auto& model : data.buttons) {
        stack->addArrangedSubview(makeSeparator(data.background));
        auto button = makeButton(model);
        // The escape gesture finds the Cancel button by its title; when several buttons are titled
        // "Cancel" the last one wins.
        if (model.title == "Cancel")
            cancelButton_ = std::dynamic_pointer_cast<UIButton>(button);
        stack->addArrangedSubview(button);
    }
    layoutCard();
}

std::shared_ptr<UIView> KDPopupView::makeSeparator(KDBackgroundStyle style)
{
    auto separator = std::make_shared<UIView>();
    separator->setTranslatesAutoresizingMaskIntoConstraints(false);
    // Dark styles get a translucent grey hairline, light ones an opaque light grey.
    separator->setBackgroundColor(isDark(style) ? UIColor::rgb255(84, 84, 88, 0.4) : UIColor::rgb255(219, 219, 219));
    // The height constraints go on contentView, so without it separators and buttons get no fixed
    // height.
    if (contentView)
        contentView->addConstraint(heightAnchor(separator).constraintEqualToConstant(separatorHeight));
    return separator;
}

std::shared_ptr<UIView> KDPopupView::makeButton(const KDPopupButtonModel& model)
{
    auto button = std::make_shared<UIButton>();
    button->setTranslatesAutoresizingMaskIntoConstraints(false);
    if (contentView)
        contentView->addConstraint(heightAnchor(button).constraintEqualToConstant(buttonHeight));
    button->setTitle(model.title, UIControlState::normal);
    button->setTitleColor(popupButtonColor(model.color), UIControlState::normal);
    button->titleLabel()->setFont(UIFont::systemFont(17, fontWeight(model.weight)));
    button->setBackgroundColor(UIColor::clear());
    // The handler keeps its own copy of the action and only a weak link to the popup, which owns the button.
    std::weak_ptr<KDPopupView> popup = sharedAs<KDPopupView>();
    auto handler = [popup, action = model.action](UIAction&) {
        if (auto self = popup.lock())
            self->dismissPopup([action] {
                if (action)
                    action();
            });
    };
    button->addAction(UIAction::make("", nullptr, "", handler), UIControlEvents::touchUpInside);
    return button;
}

void KDPopupView::applyPopupBackground(KDBackgroundStyle style)
{
    // Only the two blur styles show the effect view; the container then turns clear so the blur
    // shows through, while plain styles paint it solid black or white.
    const bool blurred = style == KDBackgroundStyle::lightBlur || style == KDBackgroundStyle::darkblur;
    if (auto blur = blurView.lock()) {
        blur->setHidden(!blurred);
        blur->setEffect(blurred ? std::optional<UIBlurEffect>(
                            UIBlurEffect { isDark(style) ? UIBlurEffect::Style::dark : UIBlurEffect::Style::light })
                                : std::nullopt);
    }
    if (auto container = containerView.lock())
        container->setBackgroundColor(
            blurred ? UIColor::clear() : (isDark(style) ? UIColor::black() : UIColor::white()));
    if (auto title = lblTitle.lock())
        title->setTextColor(isDark(style) ? UIColor::white() : UIColor::black());
    if (auto description = lblDescription.lock())
        description->setTextColor(isDark(style) ? UIColor::white() : UIColor::rgb255(114, 114, 114));
}

// Values outside the enum fall back to black.
UIColor KDPopupView::popupButtonColor(KDPopupColor color)
{
    switch (color) {
    case KDPopupColor::blue:
        return UIColor::rgb255(48, 93, 254);
    case KDPopupColor::black:
        return UIColor::black();
    case KDPopupColor::red:
        return UIColor::rgb255(254, 48, 64);
    }
    return UIColor::black();
}

void KDPopupView::dismissPopup(std::function<void()> then)
{
    // A second call while the popup is leaving returns at once, as does a popup without
    // contentView, which is then not removed here and whose `then` never runs.
    if (dismissing_ || !contentView)
        return;
    dismissing_ = true;
    // The closure holds the popup strongly, so it outlives its own removal from the superview
    // until the animation is done.
    auto self = sharedAs<KDPopupView>();
    scaleOut(contentView, [self, then = std::move(then)] {
        self->removeFromSuperview();
        setBackSwipeEnabled(self->currentVC, true);
        // A popup living on the popup screen takes that screen with it, without animation.
        if (self->fromVC)
            if (auto screen = self->currentVC.lock())
                screen->dismiss(false);
        if (then)
            then();
    });
}

void KDPopupView::appearOnTurn(bool animated)
{
    auto in = window();
    // Outside a window there is no queue yet: the popup shows at once, and didMoveToWindow settles
    // its turn when it joins one.
    if (!in) {
        awaitingWindow_ = true;
        appear(animated);
        return;
    }
    // It lies hidden in place until the queue calls back; the callback keeps only a weak link, so
    // the queue does not keep a removed popup alive.
    setHidden(true);
    AlertQueue::of(*in).raise([weak = weakAs<KDPopupView>(), animated] {
        // One removed before its turn never shows.
        if (auto popup = weak.lock(); popup && popup->superview())
            popup->appear(animated);
    });
}

void KDPopupView::appear(bool animated)
{
    // It registers with the queue only when in a window; a popup shown before it has one does that
    // in didMoveToWindow.
    setHidden(false);
    if (auto in = window())
        AlertQueue::of(*in).shown(sharedAs<UIView>());
    shadeTabBar();
    auto self = sharedAs<KDPopupView>();
    // Brings alpha and transform to their resting values from whatever its presenter set, over 0.2
    // s when animated.
    auto settle = [self] {
        self->setAlpha(1);
        self->setTransform(CGAffineTransform::identity());
    };
    if (animated)
        UIView::animate(0.2, settle);
    else
        settle();
}

void KDPopupView::shadeTabBar()
{
    // Any old shade is dropped first, so calling this again never leaves two shades.
    if (auto shade = barShade_.lock())
        shade->removeFromSuperview();
    barShade_.reset();
    // A popup waiting its turn lies hidden and leaves the bar alone.
    auto screen = currentVC.lock();
    // The shade takes contentView's background colour; without one, or off-window, no shade is
    // added.
    if (window() && !isHidden() && screen && contentView && contentView->backgroundColor())
        barShade_ = shadeTabBarAbove(*screen, *contentView->backgroundColor());
}

void KDPopupView::didMoveToWindow()
{
    UIView::didMoveToWindow();
    auto in = window();
    // Leaving a window, or moving with no turn pending, only refreshes the shade, which removes it
    // once the window is gone.
    if (!in || !awaitingWindow_) {
        shadeTabBar();
        return;
    }
    awaitingWindow_ = false;
    auto& queue = AlertQueue::of(*in);
    // An idle queue with no one waiting takes this popup as the one on show straight away, since
    // it is already visible.
    if (!queue.isShowing() && queue.waiting() == 0) {
        queue.shown(sharedAs<UIView>());
        shadeTabBar();
        return;
    }
    // Another came to the window first: this one waits for it.
    appearOnTurn(false);
}

bool KDPopupView::accessibilityPerformEscape()
{
    auto cancel = cancelButton_.lock();
    // Refuses when there is no Cancel button, the popup is already leaving or still waits hidden
    // for its turn; otherwise the tap runs the Cancel button's handler, which dismisses the popup
    // and then runs its action.
    if (!cancel || dismissing_ || isHidden())
        return false;
    cancel->sendActions(UIControlEvents::touchUpInside);
    return true;
}

void KDPopupView::layoutSubviews()
{
    UIView::layoutSubviews();
    // Frames are set by hand, so they are recomputed on each layout pass and follow any change of
    // the popup's bounds.
    layoutCard();
}

// The card is as tall as its texts and buttons need and sits in the middle of the popup.
void KDPopupView::layoutCard()
{
    auto container = containerView.lock();
    auto stack = buttonStackView.lock();
    auto title = lblTitle.lock();
    auto description = lblDescription.lock();
    // Any missing outlet leaves the card where the nib placed it.
    if (!container || !stack || !title || !description || !contentView)
        return;
    // With the card 270 wide the texts get 238. A title measuring 20 gets the 22 minimum, a
    // description of 34 starts at 20 + 22 + 6 = 48 and ends at 82, so the stack starts at 102; a
    // stack of length 98 makes the card 200 tall, and in a 375 by 812 area it sits at x 52.5, y
    // 306.
    constexpr double width = 270, margin = 16, gap = 6;
    const double textWidth = width - 2 * margin;
    // Both texts wrap onto as many lines as they need; the card grows with them.
    const double titleHeight = std::max(22.0, title->sizeThatFits(textWidth).height);
    const double descriptionHeight = description->sizeThatFits(textWidth).height;
    title->setFrame({ margin, 20, textWidth, titleHeight });
    description->setFrame({ margin, 20 + titleHeight + gap, textWidth, descriptionHeight });
    const double stackTop = description->frame().maxY() + 20;
    const double stackHeight = stack->contentLength();
    stack->setFrame({ 0, stackTop, width, stackHeight });
    // A stack of length 0 gets 4 points of bottom padding instead, e.g. 102 + 0 + 4 = 106.
    const double height = stackTop + stackHeight + (stackHeight > 0 ? 0 : 4);
    const auto area = contentView->bounds();
    container->setFrame({ (area.width() - width) / 2, (area.height() - height) / 2, width, height });
}
