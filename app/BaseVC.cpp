/*
 * Registers BaseVC under UIViewController and passes view loading and appearing straight to that
 * base; as a mail composer's delegate it only closes the composer.
 */
#include "app/BaseVC.h"

#include "platform/services/MFMailComposeViewController.h"
#include "platform/ui/ClassRegistry.h"

QV_REGISTER_CLASS(BaseVC, UIViewController) { }

void BaseVC::viewDidLoad() { UIViewController::viewDidLoad(); }

void BaseVC::viewWillAppear(bool animated) { UIViewController::viewWillAppear(animated); }

void BaseVC::mailComposeControllerDidFinish(
    platform::MFMailComposeViewController& controller, platform::MFMailComposeResult, const std::optional<std::string>&)
{
    // The composer is closed, animated, whatever the result or error, and nothing is reported
    // back.
    controller.dismiss(true);
}
