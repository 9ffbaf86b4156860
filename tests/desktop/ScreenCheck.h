#pragma once

#include <string>
#include <vector>

namespace platform {
class PhoneWindow;
class UIWindow;
}

// Something on the screen a person would call broken: the view it is about and why.
struct ScreenFlaw {
    std::string view;
    std::string why;
};

// Looks at the window's view tree and at its picture, drawn off screen, for what a person would call broken:
// - content drawn outside the scroll view that holds it, or (outside any scroll view) outside the window;
// - a control on show at zero width or height;
// - a label whose text needs more lines than its own frame holds (a single-line label truncates instead);
// - two cards (popups, alerts, the promotion) on show over each other;
// - a tab bar that lets what lies under it show through, or that shows while the screen on show hides it;
// - something drawn over the dimming of a popup, undimmed;
// - a disabled control drawn exactly as it is drawn enabled;
// - a text field whose text starts at the edge of the box it sits in.
// The window is left as it was found; the tree must be settled (no animation running).
std::vector<ScreenFlaw> checkScreen(platform::PhoneWindow& phone, platform::UIWindow& window);

// One flaw a line, for a failure message.
std::string describeFlaws(const std::vector<ScreenFlaw>& flaws);
