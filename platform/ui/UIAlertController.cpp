#include "platform/ui/UIAlertController.h"

#include "platform/ui/UIButton.h"
#include "platform/ui/UIScreen.h"

#include <algorithm>

namespace platform {

namespace {
constexpr double cancelGap = 8; // between an action sheet's actions and its cancel action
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

void UIAlertController::addAction(const std::shared_ptr<UIAlertAction>& action)
{
    if (!action || std::find(actions_.begin(), actions_.end(), action) != actions_.end())
        return;
    actions_.push_back(action);
    if (isViewLoaded())
        view()->addSubview(makeButton(action));
}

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
    auto field = std::make_shared<UITextField>();
    field->setFrame({ 0, 0, 238, 30 });
    textFields_.push_back(field);
    if (configure)
        configure(*field);
    if (isViewLoaded())
        view()->addSubview(field);
}

bool UIAlertController::chooseAction(const std::shared_ptr<UIAlertAction>& action)
{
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

std::shared_ptr<UIButton> UIAlertController::makeButton(const std::shared_ptr<UIAlertAction>& action)
{
    auto button = std::make_shared<UIButton>();
    button->setTitle(action->title(), UIControlState::normal);
    if (action->style() == UIAlertAction::Style::destructive)
        button->setTitleColor(UIColor::systemRed(), UIControlState::normal);
    button->setEnabled(action->isEnabled());
    std::weak_ptr<UIAlertController> weakSelf = sharedAs<UIAlertController>();
    std::weak_ptr<UIAlertAction> weakAction = action;
    button->addAction(UIAction::make("", nullptr, "",
                          [weakSelf, weakAction](UIAction&) {
                              auto self = weakSelf.lock();
                              if (auto a = weakAction.lock(); self && a)
                                  self->chooseAction(a);
                          }),
        UIControlEvents::touchUpInside);
    action->button_ = button;
    return button;
}

void UIAlertController::loadView()
{
    // The card: a column of texts, fields and buttons, centred for alerts and at the bottom for sheets.
    CGRect screen = UIScreen::main().bounds();
    const double width = style_ == Style::alert ? 270 : screen.width() - 16;
    auto card = std::make_shared<UIView>(CGRect { 0, 0, width, 0 });
    card->setBackgroundColor(UIColor::white());
    card->layer()->setCornerRadius(14);
    setView(card);
    double y = 0;
    auto place = [&](const std::shared_ptr<UIView>& v, double height) {
        v->setFrame({ 0, y, width, height });
        card->addSubview(v);
        y += height;
    };
    // Title and message wrap onto as many lines as they need, inside the card's side margins, and the card
    // grows with them.
    constexpr double margin = 16;
    auto placeText = [&](const std::shared_ptr<UILabel>& label, double padding, double least) {
        label->setNumberOfLines(0);
        label->setTextAlignment(NSTextAlignment::center);
        const double height = std::max(least, label->sizeThatFits(width - 2 * margin).height + padding);
        place(label, height);
        label->setFrame({ margin, label->frame().minY(), width - 2 * margin, height });
    };
    if (alertTitle_) {
        auto label = std::make_shared<UILabel>();
        label->setText(alertTitle_);
        label->setFont(UIFont::systemFont(17, UIFont::Weight::semibold));
        placeText(label, 22, 44);
    }
    if (message_) {
        auto label = std::make_shared<UILabel>();
        label->setText(message_);
        label->setFont(UIFont::systemFont(13));
        placeText(label, 4, 20);
    }
    for (auto& f : textFields_)
        place(f, 30);
    // An action sheet shows its cancel action last, on a card of its own below the others, in whatever
    // order the actions were added.
    std::shared_ptr<UIAlertAction> cancel;
    if (style_ == Style::actionSheet)
        for (auto& a : actions_)
            if (a->style() == UIAlertAction::Style::cancel) {
                cancel = a;
                break;
            }
    for (auto& a : actions_)
        if (a != cancel)
            place(makeButton(a), 44);
    if (cancel) {
        auto group = std::make_shared<UIView>(CGRect { 0, 0, width, y });
        group->setBackgroundColor(UIColor::white());
        group->layer()->setCornerRadius(14);
        group->setUserInteractionEnabled(false);
        card->insertSubview(group, 0);
        card->setBackgroundColor(UIColor::clear());
        y += cancelGap;
        auto button = makeButton(cancel);
        button->setBackgroundColor(UIColor::white());
        button->layer()->setCornerRadius(14);
        button->titleLabel()->setFont(UIFont::systemFont(17, UIFont::Weight::semibold));
        place(button, 56);
    }
    double top = style_ == Style::alert ? (screen.height() - y) / 2 : screen.height() - y - 34;
    card->setFrame({ (screen.width() - width) / 2, top, width, y });
}

std::optional<CGRect> UIAlertController::preferredPresentedFrame(CGRect) { return view()->frame(); }

void UIAlertController::viewDidAppear(bool animated)
{
    UIViewController::viewDidAppear(animated);
    if (!textFields_.empty())
        textFields_.front()->becomeFirstResponder();
}

} // namespace platform
