#pragma once

#include "platform/services/MFMailComposeViewControllerDelegate.h"
#include "platform/ui/UIViewController.h"
#include "uikit/KDPopupDataModel.h"

#include <functional>
#include <string>

// The launch screen: checks the connection, asks the backend for its status (once more on the secondary
// base URL when the first answer fails) and replaces itself with the tab frame on the status 200. Until then
// the user sees only this screen and its popups, which always leave a way to try again.
class SplashVC : public platform::UIViewController, public platform::MFMailComposeViewControllerDelegate {
public:
    std::string strTimestamp;

    void viewDidLoad() override;

    void continueLaunch();
    void requestStatus();
    void handleStatusCode(long code);
    void openMainScreen();
    void retryStatusCheck();
    void sendLaunchFeedback(long code);

    void mailComposeControllerDidFinish(platform::MFMailComposeViewController& controller,
        platform::MFMailComposeResult result, const std::optional<std::string>& error) override;

    KDPopupDataModel launchConnectionPopup();
    KDPopupDataModel serverPopup(long failedCode);

private:
    std::function<void(long)> statusCompletion();
    // A closure that runs `action` on this screen while it still exists.
    std::function<void()> onSelf(void (SplashVC::*action)());
};
