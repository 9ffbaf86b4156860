#pragma once

#include "uikit/KDPopupDataModel.h"

#include <functional>

namespace platform {
class UIViewController;
}

// Whether the device can reach the network at this moment, and the connection check that screens run before
// an action that needs it. Nothing is monitored: every call reads the platform's reachability flags afresh.
class Reachability {
public:
    Reachability() = delete;

    static bool isConnectedToNetwork();
    // Runs the continuation at once when connected; otherwise shows the connection popup on the screen, whose
    // "Try Again" checks again (and runs the continuation once connected) and whose "Cancel" drops it.
    static void checkConnection(platform::UIViewController& screen, std::function<void()> continuation);
};

// The "Try Again" of a connection popup: checkConnection again with the same screen and continuation. The
// screen is held weakly; when it is gone the retry does nothing.
std::function<void()> tryAgainConnectionAction(platform::UIViewController& screen, std::function<void()> continuation);
void retryConnectionCheck(std::function<void()> continuation, platform::UIViewController& screen);

// The standard "Connection Error" popup with the Try Again rule above, for screens that test the connection
// themselves.
KDPopupDataModel connectionErrorPopup(platform::UIViewController& screen, std::function<void()> continuation);
