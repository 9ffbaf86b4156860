#pragma once

#include "platform/ui/UIAlertController.h"
#include "platform/ui/UIControlState.h"
#include "platform/ui/UITextField.h"

#include <functional>
#include <memory>
#include <string>

// The alert that asks for a collection's name, to create a collection or to rename one. Its second action
// takes the name; the screen that shows it keeps that action enabled exactly while the field holds text.
namespace CollectionNameAlert {

inline constexpr std::int64_t maxNameLength = 24;

// "Cancel" and then the action titled `actionTitle`, whose handler gets the alert; one text field, set up by
// `configureField`.
std::shared_ptr<platform::UIAlertController> make(const std::string& title, const std::string& actionTitle,
    bool actionStartsEnabled, std::function<void(platform::UIAlertController&)> onAction,
    const std::function<void(platform::UITextField&)>& configureField);

// Placeholder, capitalisation of words and the name's maximum length. The limit must come before any target
// of the screen's, so that a screen reads the field after it was trimmed.
void prepareNameField(platform::UITextField& field);

// The field's editing events go to the screen's alertTextFieldDidChangeWithField:.
template <class Screen> void configureNameField(platform::UITextField& field, Screen& screen)
{
    prepareNameField(field);
    field.addTarget(screen.template sharedAs<Screen>(), &Screen::alertTextFieldDidChangeWithField,
        platform::UIControlEvents::editingChanged, "alertTextFieldDidChangeWithField:");
}

// The name action of the alert the screen presents is enabled exactly when its field holds a character (a
// space counts).
void updateNameAction(platform::UIViewController& screen);

// The text of the alert's first field; empty when it has none.
std::string enteredName(const platform::UIAlertController& alert);

} // namespace CollectionNameAlert
