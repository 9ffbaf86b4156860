#pragma once

#include "platform/services/MFMailComposeViewControllerDelegate.h"
#include "platform/ui/UIViewController.h"

// The common base of the app's screens. It adds nothing to a view controller's life; as the delegate of a
// feedback mail composer that a screen opens, it dismisses the composer when it finishes.
class BaseVC : public platform::UIViewController, public platform::MFMailComposeViewControllerDelegate {
public:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    void mailComposeControllerDidFinish(platform::MFMailComposeViewController& controller,
        platform::MFMailComposeResult result, const std::optional<std::string>& error) override;
};
