/*
 * Builds alert actions and keeps an action's enabled flag in step with the button an alert made
 * for it, as long as that button still exists.
 */
#include "platform/ui/UIAlertAction.h"

#include "platform/ui/UIButton.h"

namespace platform {

std::shared_ptr<UIAlertAction> UIAlertAction::make(std::optional<std::string> title, Style style, Handler handler)
{
    auto action = std::make_shared<UIAlertAction>();
    action->title_ = std::move(title);
    action->style_ = style;
    action->handler_ = std::move(handler);
    return action;
}

void UIAlertAction::setEnabled(bool enabled)
{
    enabled_ = enabled;
    if (auto button = button_.lock())
        button->setEnabled(enabled);
}

} // namespace platform
