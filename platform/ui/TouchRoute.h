#pragma once

#include "platform/ui/CGGeometry.h"

#include <memory>
#include <string>

namespace platform {

class UITabBar;
class UITextField;
class UIView;
class UIWindow;

// Where a tap lands and what it does, as the platform routes a touch. The window's input and the test driver
// both tap through here, so a test reaches only what a finger on the drawn window reaches.
namespace TouchRoute {

struct Tap {
    bool delivered = false;
    // The field the tap focused, if any (the window then places the caret where the finger landed).
    std::shared_ptr<UITextField> field;
    // Why nothing took the tap, when nothing did.
    std::string refusal;
};

// A tap at `point` (window coordinates) on `pressed`, the view the press hit: a row showing its swipe actions
// takes any tap first (choosing an action or closing them); otherwise the first control from the touched view
// upwards, else the nearest tap recognizer, a list's cell or the tab bar's item.
Tap deliver(UIWindow& window, const std::shared_ptr<UIView>& pressed, CGPoint point);

// A tap at `point` on whatever hit testing finds there.
Tap tapAt(UIWindow& window, CGPoint point);

// What Escape does before it reaches a field: the alert on show chooses its cancel action, or the card on show
// (a popup of the app's) closes as its cancel button would. False when neither has a way to cancel.
bool escape(UIWindow& window);

// The middle of tab item `index` of the bar, in the bar's coordinates (items share the bar's width).
CGPoint tabItemCentre(const UITabBar& bar, std::size_t index);

} // namespace TouchRoute

} // namespace platform
