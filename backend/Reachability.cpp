/*
 * Answers whether the network is reachable now by reading the platform's reachability flags for
 * the any-address, and wraps that test around an action. The action runs at once when connected.
 * Otherwise a Connection Error popup is shown, and its Try Again repeats the same check through
 * retryConnectionCheck.
 */
#include "backend/Reachability.h"

#include "platform/services/NetworkReachability.h"
#include "platform/ui/UIViewController.h"
#include "uikit/PopupPresentation.h"

#include <netinet/in.h>

bool Reachability::isConnectedToNetwork()
{
    // The any-address 0.0.0.0 asks whether the internet in general is reachable.
    sockaddr_in any {};
    any.sin_family = AF_INET;
    any.sin_port = 0;
    any.sin_addr.s_addr = htonl(INADDR_ANY);
    auto target = platform::NetworkReachability::createWithAddress(any);
    // When the platform cannot create the target, the device counts as offline; missing flags
    // count the same way.
    if (!target)
        return false;
    auto flags = target->flags();
    // A route that must first bring its link up does not count: a request now would fail.
    return flags && flags->reachable && !flags->connectionRequired;
}

void Reachability::checkConnection(platform::UIViewController& screen, std::function<void()> continuation)
{
    if (isConnectedToNetwork()) {
        continuation();
        return;
    }
    // The continuation moves into the popup's Try Again. Cancel has no action, so closing the
    // popup that way drops the continuation.
    showPopup(screen, connectionErrorPopup(screen, std::move(continuation)), false);
}

void retryConnectionCheck(std::function<void()> continuation, platform::UIViewController& screen)
{
    Reachability::checkConnection(screen, std::move(continuation));
}

std::function<void()> tryAgainConnectionAction(platform::UIViewController& screen, std::function<void()> continuation)
{
    // Weak: the popup that holds this action lives in the screen's own view tree.
    std::weak_ptr<platform::UIViewController> weakScreen = screen.sharedAs<platform::UIViewController>();
    // Each tap runs the whole check again, which shows a fresh popup if the device is still
    // offline.
    return [weakScreen, continuation = std::move(continuation)] {
        if (auto screen = weakScreen.lock())
            retryConnectionCheck(continuation, *screen);
    };
}

KDPopupDataModel connectionErrorPopup(platform::UIViewController& screen, std::function<void()> continuation)
{
    return KDPopupDataModel {
        .title = "Connection Error",
        .description = "Please check your internet connection.",
        .buttons = {
            { .title = "Try Again",
                .color = KDPopupColor::blue,
                .weight = KDPopupWeight::bold,
                .action = tryAgainConnectionAction(screen, std::move(continuation)) },
            { .title = "Cancel", .color = KDPopupColor::blue, .weight = KDPopupWeight::thin, .action = nullptr },
        },
        .background = KDBackgroundStyle::light,
    };
}
