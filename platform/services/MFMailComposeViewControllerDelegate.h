#pragma once

#include <optional>
#include <string>

namespace platform {

class MFMailComposeViewController;

enum class MFMailComposeResult { cancelled, saved, sent, failed };

// Told once when the composer is done; the delegate dismisses the composer.
class MFMailComposeViewControllerDelegate {
public:
    virtual ~MFMailComposeViewControllerDelegate() = default;
    // `error` says why a failed mail was not sent.
    virtual void mailComposeControllerDidFinish(
        MFMailComposeViewController& controller, MFMailComposeResult result, const std::optional<std::string>& error)
        = 0;
};

} // namespace platform
