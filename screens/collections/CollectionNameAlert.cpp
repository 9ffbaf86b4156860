/*
 * Builds the name alert used to create or rename a collection and keeps its name action in step
 * with the text field. make adds "Cancel" first and the name action second; updateNameAction
 * relies on that order when it enables actions()[1]. enteredName reads the first field when the
 * action fires.
 */
#include "screens/collections/CollectionNameAlert.h"

#include "uikit/UITextFieldMaxLength.h"

using platform::UIAlertAction;
using platform::UIAlertController;

namespace CollectionNameAlert {

std::shared_ptr<UIAlertController> make(const std::string& title, const std::string& actionTitle,
    bool actionStartsEnabled, std::function<void(UIAlertController&)> onAction,
    const std::function<void(platform::UITextField&)>& configureField)
{
    auto alert = UIAlertController::make(title, "Enter collection name", UIAlertController::Style::alert);
    alert->addAction(UIAlertAction::make("Cancel", UIAlertAction::Style::cancel));
    // The alert owns its actions: the handler holds it weakly.
    std::weak_ptr<UIAlertController> weakAlert = alert;
    auto nameAction = UIAlertAction::make(actionTitle, UIAlertAction::Style::defaultStyle,
        [weakAlert, onAction = std::move(onAction)](const std::shared_ptr<UIAlertAction>&) {
            if (auto shown = weakAlert.lock())
                onAction(*shown);
        });
    nameAction->setEnabled(actionStartsEnabled);
    alert->addAction(nameAction);
    alert->addTextField(configureField);
    return alert;
}

void prepareNameField(platform::UITextField& field)
{
    field.setPlaceholder("Cars");
    field.setAutocapitalizationType(platform::UITextAutocapitalizationType::words);
    // Text beyond maxNameLength (24) is trimmed before the screen's change handler reads the
    // field.
    setMaxLength(field, maxNameLength);
}

void updateNameAction(platform::UIViewController& screen)
{
    auto alert = std::dynamic_pointer_cast<UIAlertController>(screen.presentedViewController());
    // Nothing happens if the presented controller is not this kind of alert, or if it lacks its
    // field or its second action.
    if (!alert || alert->textFields().empty() || alert->actions().size() < 2)
        return;
    // Only emptiness is checked, so a single space enables the action.
    alert->actions()[1]->setEnabled(!alert->textFields().front()->text().empty());
}

std::string enteredName(const UIAlertController& alert)
{
    return alert.textFields().empty() ? std::string() : alert.textFields().front()->text();
}

} // namespace CollectionNameAlert
