#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace platform {
class UIDriver;
}
class KDPopupView;

// What a person sees of a popup of the popup kit: its title, its text and its buttons from top to bottom.
struct ShownPopup {
    std::string title;
    std::string description;
    std::vector<std::string> buttons;
    bool operator==(const ShownPopup&) const = default;
};
std::ostream& operator<<(std::ostream& out, const ShownPopup& popup);
std::ostream& operator<<(std::ostream& out, const std::optional<ShownPopup>& popup);

ShownPopup readPopup(const KDPopupView& popup);
// Every popup on show, topmost first.
std::vector<ShownPopup> shownPopups(const platform::UIDriver& driver);
// The topmost popup on show, absent when none shows.
std::optional<ShownPopup> topPopup(const platform::UIDriver& driver);
