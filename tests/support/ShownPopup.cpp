/*
 * Turns what a popup of the popup kit shows into plain values, and prints them for test messages.
 * readPopup reads one popup view. shownPopups asks the driver for every shown view that is a popup
 * and reads each in the order the driver returns them, and topPopup keeps only the first of those.
 */
#include "tests/support/ShownPopup.h"

#include "platform/ui/UIButton.h"
#include "platform/ui/UIDriver.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIStackView.h"
#include "uikit/KDPopupView.h"

std::ostream& operator<<(std::ostream& out, const ShownPopup& popup)
{
    out << '"' << popup.title << "\" / \"" << popup.description << "\" [";
    for (const auto& title : popup.buttons)
        out << ' ' << title;
    return out << " ]";
}

std::ostream& operator<<(std::ostream& out, const std::optional<ShownPopup>& popup)
{
    // An absent popup prints as "(no popup)", so a failed expectation on topPopup still reads
    // clearly.
    return popup ? out << *popup : out << "(no popup)";
}

ShownPopup readPopup(const KDPopupView& popup)
{
    ShownPopup shown;
    // Each part is held weakly. A part that is already gone, or a label with no text, leaves an
    // empty string.
    if (auto label = popup.lblTitle.lock())
        shown.title = label->text().value_or("");
    if (auto label = popup.lblDescription.lock())
        shown.description = label->text().value_or("");
    if (auto stack = popup.buttonStackView.lock())
        for (const auto& arranged : stack->arrangedSubviews())
            if (auto button = std::dynamic_pointer_cast<platform::UIButton>(arranged))
                shown.buttons.push_back(button->currentTitle().value_or(""));
    return shown;
}

std::vector<ShownPopup> shownPopups(const platform::UIDriver& driver)
{
    std::vector<ShownPopup> shown;
    auto views
        = driver.views([](const platform::UIView& view) { return dynamic_cast<const KDPopupView*>(&view) != nullptr; },
            platform::UIDriver::Visibility::shown);
    for (const auto& view : views)
        shown.push_back(readPopup(static_cast<const KDPopupView&>(*view)));
    return shown;
}

std::optional<ShownPopup> topPopup(const platform::UIDriver& driver)
{
    auto shown = shownPopups(driver);
    if (shown.empty())
        return std::nullopt;
    return shown.front();
}
