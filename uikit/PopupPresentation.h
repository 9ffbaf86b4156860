#pragma once

#include "uikit/KDPopupDataModel.h"

#include <memory>

namespace platform {
class UIViewController;
}
class KDPopupView;

// Shows a popup on a screen: as an overlay on its root view, or (what callers normally want) inside the
// popup screen presented over it.
void showPopup(platform::UIViewController& screen, const KDPopupDataModel& data, bool asOverlay);

// Adds a popup overlay (tag 78546) to the screen's root view; it scales in over 0.2 s when animated. While it
// is shown the screen's back swipe is off. `fromVC` says that the screen is the popup screen.
std::shared_ptr<KDPopupView> showPopupView(
    platform::UIViewController& screen, const KDPopupDataModel& data, bool fromVC, bool animated);
