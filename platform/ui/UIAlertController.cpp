/*
 * Builds an alert or action sheet as one card view holding labels, boxed text fields and one
 * button per action, and lays the card out as a column whose height is the sum of its parts.
 * Actions and fields may be added before or after the view loads: before, loadView adds them;
 * after, addAction and addTextField add them to the view at once and layout places them with the
 * rest. A button tap goes through chooseAction, which dismisses the alert and runs the handler
 * afterwards; only the first accepted choice counts, since the choosing flag is never cleared.
 */
#include "platform/ui/UIAlertController.h"

#include "platform/ui/UIButton.h"
#include "platform/ui/UIScreen.h"

#include <algorithm>

namespace platform {

namespace {
// Measurements in points: alerts are 270 wide whatever the screen; sheets instead span the area
// less sheetMargin on each side and sit sheetBottom above its bottom edge.
constexpr double alertWidth = 270;
constexpr double sheetMargin = 8;
constexpr double sheetBottom = 34;
// textMargin is the side inset of texts and fields, so text width is always card width less twice
// this.
constexpr double textMargin = 16;
constexpr double fieldHeight = 30;
constexpr double fieldGap = 8;
constexpr double fieldTextInset = 6;
constexpr double buttonHeight = 44;
constexpr double cancelGap = 8; // between an action sheet's actions and its cancel action
constexpr double cancelHeight = 56;
} // namespace

std::shared_ptr<UIAlertController> UIAlertController::make(
    std::optional<std::string> title, std::optional<std::string> message, Style style)
{
    auto alert = std::make_shared<UIAlertController>();
    alert->alertTitle_ = std::move(title);
    alert->message_ = std::move(message);
    alert->style_ = style;
    // Alerts float over the screen that shows them; that screen does not disappear.
    alert->setModalPresentationStyle(UIModalPresentationStyle::overFullScreen);
    return alert;
}

void UIAlertController::setMessage(std::optional<std::string> message)
{
    message_ = std::move(message);
    // The label exists only once the view has loaded, so a message set earlier is just stored and
    // loadView picks it up.
    if (messageLabel_)
        messageLabel_->setText(message_);
    // Marks the view for layout so the card's height follows the new message's line count.
    if (isViewLoaded())
        view()->setNeedsLayout();
}

void UIAlertController::addAction(const std::shared_ptr<UIAlertAction>& action)
{
    // Null or already-added actions are ignored, so an action appears once and gets only one
    // button.
    if (!action || std::find(actions_.begin(), actions_.end(), action) != actions_.end())
        return;
    actions_.push_back(action);
    // Before the view loads only the list grows; loadView makes the buttons then.
    if (isViewLoaded())
        view()->addSubview(makeButton(action));
}

// Matches the first action whose optional title equals the string; an action with no title never
// matches.
std::shared_ptr<UIAlertAction> UIAlertController::actionTitled(const std::string& title) const
{
    for (auto& a : actions_)
        if (a->title() == title)
            return a;
    return nullptr;
}

void UIAlertController::addTextField(const std::function<void(UITextField&)>& configure)
{
    if (style_ != Style::alert)
        return; // action sheets have no text fields
    // Each field sits in its own box: a thin rounded border with the text inset from it.
    auto box = std::make_shared<UIView>(CGRect { 0, 0, alertWidth - 2 * textMargin, fieldHeight });
    box->setBackgroundColor(UIColor::white());
    box->layer()->setBorderWidth(1);
    box->layer()->setBorderColor(UIColor::rgb255(199, 199, 204));
    box->layer()->setCornerRadius(5);
    auto field = std::make_shared<UITextField>();
    field->setFont(UIFont::systemFont(13));
    box->addSubview(field);
    textFields_.push_back(field);
    fieldBoxes_.push_back(box);
    // configure runs after the field is listed and has its box and font, so it may override the
    // font and sees the field as the alert holds it.
    if (configure)
        configure(*field);
    if (isViewLoaded())
        view()->addSubview(box);
}

// Compares by address, so only the very action object added here matches; null as well when its
// button no longer exists.
std::shared_ptr<UIButton> UIAlertController::buttonFor(const UIAlertAction& action) const
{
    for (const auto& a : actions_)
        if (a.get() == &action)
            return a->button_.lock();
    return nullptr;
}

bool UIAlertController::chooseAction(const std::shared_ptr<UIAlertAction>& action)
{
    // choosing_ is set on the first accepted choice and never cleared here, so a second tap, even
    // on another action, returns false during the dismissal and after it.
    if (choosing_ || !action || !action->isEnabled()
        || std::find(actions_.begin(), actions_.end(), action) == actions_.end())
        return false;
    choosing_ = true;
    // The alert stays alive until its handler has run, so the handler may read its fields.
    auto self = sharedAs<UIAlertController>();
    dismiss(true, [self, action] {
        if (action->handler())
            action->handler()(action);
    });
    return true;
}

std::shared_ptr<UIAlertAction> UIAlertController::cancelAction() const
{
    // The first action of cancel style wins when several were added.
    for (const auto& a : actions_)
        if (a->style() == UIAlertAction::Style::cancel)
            return a;
    return nullptr;
}

std::shared_ptr<UIButton> UIAlertController::makeButton(const std::shared_ptr<UIAlertAction>& action)
{
    auto button = std::make_shared<UIButton>();
    button->setTitle(action->title(), UIControlState::normal);
    const bool destructive = action->style() == UIAlertAction::Style::destructive;
    button->setTitleColor(destructive ? UIColor::systemRed() : UIColor::systemBlue(), UIControlState::normal);
    // A disabled action reads as one: its title greyed out.
    button->setTitleColor(UIColor::rgb255(60, 60, 67, 0.3), UIControlState::disabled);
    button->titleLabel()->setFont(UIFont::systemFont(
        17, action->style() == UIAlertAction::Style::cancel ? UIFont::Weight::semibold : UIFont::Weight::regular));
    button->setEnabled(action->isEnabled());
    // Weak captures: the button sits in the alert's view, so a strong capture of the alert would
    // let the button keep its own owner alive; a tap after either is gone does nothing.
    std::weak_ptr<UIAlertController> weakSelf = sharedAs<UIAlertController>();
    std::weak_ptr<UIAlertAction> weakAction = action;
    button->addAction(UIAction::make("", nullptr, "",
                          [weakSelf, weakAction](UIAction&) {
                              auto self = weakSelf.lock();
                              if (auto a = weakAction.lock(); self && a)
                                  self->chooseAction(a);
                          }),
        UIControlEvents::touchUpInside);
    // The action holds only a weak link, so the button lives as long as the card holds it.
    action->button_ = button;
    return button;
}

void UIAlertController::loadView()
{
    // Height zero until layoutCard, which sets the card's full frame.
    auto card = std::make_shared<UIView>(CGRect { 0, 0, alertWidth, 0 });
    card->setBackgroundColor(UIColor::white());
    card->layer()->setCornerRadius(14);
    setView(card);
    if (alertTitle_) {
        titleLabel_ = std::make_shared<UILabel>();
        titleLabel_->setText(alertTitle_);
        titleLabel_->setFont(UIFont::systemFont(17, UIFont::Weight::semibold));
        card->addSubview(titleLabel_);
    }
    // The message label is made even without a message so setMessage can fill it later; layout
    // hides it while the message is unset.
    messageLabel_ = std::make_shared<UILabel>();
    messageLabel_->setText(message_);
    messageLabel_->setFont(UIFont::systemFont(13));
    card->addSubview(messageLabel_);
    // The title label is null when the alert has no title, hence the check.
    for (auto& label : { titleLabel_, messageLabel_ })
        if (label) {
            label->setNumberOfLines(0);
            label->setTextAlignment(NSTextAlignment::center);
        }
    // Boxes and buttons for fields and actions added before loading join the card here, in the
    // order they were added.
    for (auto& box : fieldBoxes_)
        card->addSubview(box);
    for (auto& a : actions_)
        card->addSubview(makeButton(a));
    layoutCard();
}

// The card: a column of texts, fields and buttons, centred for alerts and at the bottom for sheets. It is laid
// out again whenever its content changes (an action, a field or a view of the caller's added), so what is
// added after the view was loaded is placed like the rest.
void UIAlertController::layoutCard(std::optional<CGRect> within)
{
    // Nothing to place before loadView; loadView itself calls this once the subviews exist.
    if (!isViewLoaded())
        return;
    auto card = view();
    const auto superview = card->superview();
    // An explicit area wins, then the superview's bounds, then the screen's, so a card not yet in
    // a window is still sized for the screen.
    const CGRect area = within ? *within : superview ? superview->bounds() : UIScreen::main().bounds();
    // For example, a sheet in a 390-point-wide area is 374 wide with 342 for text; an alert is 270
    // with 238 for text.
    const double width = style_ == Style::alert ? alertWidth : area.width() - 2 * sheetMargin;
    const double textWidth = width - 2 * textMargin;
    double y = 0;
    // Title and message wrap onto as many lines as they need, inside the card's side margins.
    auto placeText = [&](const std::shared_ptr<UILabel>& label, double padding, double least) {
        // Each label is at least `least` tall: a one-line title measuring 20 plus 22 padding gives
        // 42, raised to 44.
        const double height = std::max(least, label->sizeThatFits(textWidth).height + padding);
        label->setFrame({ textMargin, y, textWidth, height });
        y += height;
    };
    if (titleLabel_)
        placeText(titleLabel_, 22, 44);
    if (message_)
        placeText(messageLabel_, 4, 20);
    messageLabel_->setHidden(!message_);
    for (std::size_t i = 0; i < fieldBoxes_.size(); ++i) {
        // The first field sits 8 below the texts, later ones 4 below the previous: two fields take
        // 8+30+4+30, then 16 more after the last, 88 in all.
        y += i == 0 ? fieldGap : fieldGap / 2;
        fieldBoxes_[i]->setFrame({ textMargin, y, textWidth, fieldHeight });
        textFields_[i]->setFrame({ fieldTextInset, 0, textWidth - 2 * fieldTextInset, fieldHeight });
        y += fieldHeight;
    }
    if (!fieldBoxes_.empty())
        y += fieldGap * 2;
    // An action sheet shows its cancel action last, on a card of its own below the others, in whatever
    // order the actions were added.
    const auto cancel = style_ == Style::actionSheet ? cancelAction() : nullptr;
    for (auto& a : actions_)
        if (auto button = a->button_.lock(); button && a != cancel) {
            button->setFrame({ 0, y, width, buttonHeight });
            y += buttonHeight;
        }
    // For alerts cancel is null here, so an alert's cancel action stays in line with the others.
    if (auto button = cancel ? cancel->button_.lock() : nullptr)
        y = placeCancelCard(*button, width, y);
    // Alerts are centred vertically, sheets rest sheetBottom above the bottom: with an area 844
    // high and a card 200 tall, an alert's top is 322 and a sheet's 610.
    const double top = style_ == Style::alert ? (area.height() - y) / 2 : area.height() - y - sheetBottom;
    // Horizontally centred in the area, offset by the area's origin; the card's height is the
    // laid-out y.
    card->setFrame({ area.minX() + (area.width() - width) / 2, area.minY() + top, width, y });
}

double UIAlertController::placeCancelCard(UIButton& button, double width, double y)
{
    auto card = view();
    // Built on the first sheet layout with a cancel action; the card itself turns clear so the
    // actions' card and the cancel button read as two separate rounded cards.
    if (!actionsCard_) {
        actionsCard_ = std::make_shared<UIView>();
        actionsCard_->setBackgroundColor(UIColor::white());
        actionsCard_->layer()->setCornerRadius(14);
        actionsCard_->setUserInteractionEnabled(false);
        // Inserted at index 0 so it lies behind the texts and buttons it frames.
        card->insertSubview(actionsCard_, 0);
        card->setBackgroundColor(UIColor::clear());
        button.setBackgroundColor(UIColor::white());
        button.layer()->setCornerRadius(14);
    }
    // Resized on every layout to cover everything above the cancel gap: with y at 132 it spans 0
    // to 132, the cancel button 140 to 196, and 196 is returned.
    actionsCard_->setFrame({ 0, 0, width, y });
    y += cancelGap;
    button.setFrame({ 0, y, width, cancelHeight });
    return y + cancelHeight;
}

void UIAlertController::viewWillLayoutSubviews()
{
    UIViewController::viewWillLayoutSubviews();
    layoutCard();
}

std::optional<CGRect> UIAlertController::preferredPresentedFrame(CGRect container)
{
    // Lays out against the given container rather than the superview, so the returned frame is
    // where the card will stand once presented.
    layoutCard(container);
    return view()->frame();
}

void UIAlertController::viewDidAppear(bool animated)
{
    UIViewController::viewDidAppear(animated);
    // The first text field takes focus once the alert is on screen, so typing goes there without a
    // tap.
    if (!textFields_.empty())
        textFields_.front()->becomeFirstResponder();
}

} // namespace platform
