/*
 * Drives the launch on the splash screen: viewDidLoad starts a status request, and its answer
 * comes back through a completion that holds the screen weakly. A 200 makes the storyboard's
 * ZPTabBarController the window's root, which is what HeadlessSession's launch watch looks for. A
 * failure retries once with useSecondaryBaseURL set, then shows the server popup. Every popup
 * button and the end of the mail composer lead back to retryStatusCheck or to another popup, and
 * each closure reaches the screen through a weak pointer, so a screen that is gone is left alone.
 */
#include "app/SplashVC.h"

#include "app/AppDelegate.h"
#include "backend/NetworkUtil.h"
#include "backend/Reachability.h"
#include "platform/services/MFMailComposeViewController.h"
#include "platform/ui/ClassRegistry.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIStoryboard.h"
#include "platform/ui/UIWindow.h"
#include "uikit/FeedbackMail.h"
#include "uikit/PopupPresentation.h"

#include <iostream>

using namespace platform;

QV_REGISTER_CLASS(SplashVC, UIViewController) { }

void SplashVC::viewDidLoad()
{
    UIViewController::viewDidLoad();
    continueLaunch();
}

void SplashVC::continueLaunch()
{
    // Each start of the launch sends fetchStatus the timestamp "0"; retries send whatever
    // strTimestamp holds then.
    strTimestamp = "0";
    requestStatus();
}

void SplashVC::requestStatus()
{
    // With no network nothing is asked; the connection popup's only button retries, which checks
    // the network again.
    if (!Reachability::isConnectedToNetwork()) {
        showPopupView(*this, launchConnectionPopup(), false, true);
        return;
    }
    NetworkUtil::fetchStatus(strTimestamp, statusCompletion());
}

std::function<void(long)> SplashVC::statusCompletion()
{
    // Held weakly, so an answer that comes after the screen is gone is dropped.
    std::weak_ptr<SplashVC> weakSelf = weakAs<SplashVC>();
    return [weakSelf](long code) {
        if (auto self = weakSelf.lock())
            self->handleStatusCode(code);
    };
}

void SplashVC::handleStatusCode(long code)
{
    if (code == 200) {
        openMainScreen();
        return;
    }
    // Only the first failure gets a second try: for 500 then 503, the flag is false, is set, the
    // request repeats, and the 503 reaches the server popup.
    if (!useSecondaryBaseURL) {
        useSecondaryBaseURL = true;
        requestStatus();
        return;
    }
    showPopupView(*this, serverPopup(code), false, true);
}

void SplashVC::openMainScreen()
{
    auto delegate = std::dynamic_pointer_cast<AppDelegate>(UIApplication::shared().delegate());
    std::shared_ptr<UIWindow> window;
    if (delegate) {
        window = delegate->window();
    } else if (isViewLoaded()) {
        // Another delegate class: the window this screen is shown in is the app's window all the same.
        window = view()->window();
    }
    // With no window the launch stays on the splash screen and nothing is said.
    if (!window)
        return;
    auto board = storyboard();
    auto tabs = board ? board->instantiateViewController("ZPTabBarController")
                      : Expected<std::shared_ptr<UIViewController>, std::string>(
                          unexpected(std::string("SplashVC was not made from a storyboard")));
    // A failed instantiation is only logged to stderr; the splash screen stays, with no popup to
    // retry.
    if (!tabs) {
        std::cerr << "The main screen cannot be opened: " << tabs.error() << '\n';
        return;
    }
    // HeadlessSession's launch watch sees this root as the tab frame on its next look.
    window->setRootViewController(tabs.value());
}

void SplashVC::retryStatusCheck()
{
    // Clearing the flag gives each retry the same two tries as the first launch.
    useSecondaryBaseURL = false;
    requestStatus();
}

void SplashVC::sendLaunchFeedback(long code)
{
    auto route = sendFeedback(*this, 2, "StatusCode: " + std::to_string(code));
    // Only the composer reports back when it closes; after a mail app, the chooser or "mailto:" the launch
    // would otherwise wait without a way on, so the server popup comes back.
    if (route != FeedbackRoute::composer)
        showPopupView(*this, serverPopup(code), false, true);
}

void SplashVC::mailComposeControllerDidFinish(
    MFMailComposeViewController& controller, MFMailComposeResult, const std::optional<std::string>&)
{
    // Whatever the composer's result, the status check runs again once the dismissal has ended,
    // provided the screen still exists.
    controller.dismiss(true, onSelf(&SplashVC::retryStatusCheck));
}

std::function<void()> SplashVC::onSelf(void (SplashVC::*action)())
{
    std::weak_ptr<SplashVC> weakSelf = weakAs<SplashVC>();
    // The member pointer is called on the locked shared pointer; once the screen is gone the
    // closure does nothing.
    return [weakSelf, action] {
        if (auto self = weakSelf.lock())
            ((*self).*action)();
    };
}

KDPopupDataModel SplashVC::launchConnectionPopup()
{
    // Its only button is a retry, so the connection popup never ends the launch.
    return KDPopupDataModel {
        .title = "Connection Error",
        .description = "Please check your internet connection",
        .buttons = { { .title = "Try Again",
            .color = KDPopupColor::blue,
            .weight = KDPopupWeight::bold,
            .action = onSelf(&SplashVC::retryStatusCheck) } },
        .background = KDBackgroundStyle::light,
    };
}

// Send Mail captures failedCode, so the mail carries the code that failed, such as "StatusCode:
// 503"; Try Again starts the two-try check afresh.
KDPopupDataModel SplashVC::serverPopup(long failedCode)
{
    std::weak_ptr<SplashVC> weakSelf = weakAs<SplashVC>();
    return KDPopupDataModel {
        .title = "Server Error",
        .description = "The server cannot be reached.",
        .buttons = {
            {.title = "Try Again", .color = KDPopupColor::blue, .weight = KDPopupWeight::bold,
                .action = onSelf(&SplashVC::retryStatusCheck)},
            {.title = "Send Mail", .color = KDPopupColor::blue, .weight = KDPopupWeight::medium,
                .action = [weakSelf, failedCode] {
                    if (auto self = weakSelf.lock())
                        self->sendLaunchFeedback(failedCode);
                }},
        },
        .background = KDBackgroundStyle::light,
    };
}
