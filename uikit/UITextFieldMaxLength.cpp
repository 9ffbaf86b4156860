/*
 * Keeps a per-field character limit as an associated object and enforces it through the field's
 * editingChanged event. setMaxLength stores the limit and adds the field as its own target for the
 * action checkMaxLengthWithTextField:. That action, registered here, passes the field to
 * checkMaxLength, which reads the limit back through maxLength. Scene files set the limit through
 * the registered maxLength property.
 */
#include "uikit/UITextFieldMaxLength.h"

#include "platform/ui/ClassRegistry.h"
#include "platform/ui/SceneValues.h"
#include "platform/ui/TextCharacters.h"
#include "platform/ui/UITextField.h"

#include <algorithm>
#include <limits>

namespace {
const std::string maxLengthKey = "maxLength";
const std::string checkAction = "checkMaxLengthWithTextField:";
}

std::int64_t maxLength(const platform::UITextField& field)
{
    // A value stored under the key that is not an int64 counts as no limit.
    if (auto* value = field.associatedObject(maxLengthKey))
        if (auto* length = std::any_cast<std::int64_t>(value))
            return *length;
    return std::numeric_limits<std::int64_t>::max();
}

void setMaxLength(platform::UITextField& field, std::int64_t length)
{
    field.setAssociatedObject(maxLengthKey, length);
    // The field is its own target, so the registered action receives the field itself as target.
    field.addTarget(field.sharedAs<platform::NSObject>(), checkAction, platform::UIControlEvents::editingChanged);
}

void checkMaxLength(platform::UITextField& field)
{
    const auto& text = field.text();
    // A negative limit would cut before the first character: it allows none.
    const auto limit = static_cast<std::uint64_t>(std::max<std::int64_t>(maxLength(field), 0));
    // Empty text or text within the limit is left untouched.
    if (text.empty() || platform::characterCount(text) <= limit)
        return;
    const auto selection = field.selectedTextRange();
    // The cut counts characters, not bytes: with limit 3, a text of five characters where one is
    // an emoji keeps its first three characters.
    field.setText(platform::characterSubstring(text, 0, static_cast<std::size_t>(limit)));
    // The selection saved before the cut is put back after setText.
    field.setSelectedTextRange(selection);
}

void registerTextFieldMaxLength()
{
    using platform::UITextField;
    auto& info = platform::ClassRegistry::shared().extend("UITextField");
    platform::ClassBuilder<UITextField>(info).property(
        "maxLength", [](UITextField& field, const nlohmann::json& value) {
            // A scene value that is not a whole number is rejected with an error, not truncated.
            if (!value.is_number_integer())
                throw platform::SceneError("expected a whole number");
            setMaxLength(field, value.get<std::int64_t>());
        });
    // The action trims the field it belongs to, whichever control sent it.
    info.actions[checkAction] = [](platform::NSObject& target, platform::NSObject*) {
        if (auto* field = dynamic_cast<UITextField*>(&target))
            checkMaxLength(*field);
    };
}
