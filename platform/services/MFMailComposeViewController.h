#pragma once

#include "platform/services/MFMailComposeViewControllerDelegate.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIViewController.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// The mail composer: a screen, presented by the app, that shows a prepared mail with "Cancel" and "Send".
// Sending hands the mail, as an RFC 5322 message, to the device's mail transfer program on a thread of
// its own; the delegate then hears "sent" or "failed" on the main run loop. Cancelling reports
// "cancelled". The composer reports once and never dismisses itself.
class MFMailComposeViewController : public UIViewController {
public:
    // Whether the device can send mail at all: a mail transfer program is configured and present.
    static bool canSendMail();

    std::shared_ptr<MFMailComposeViewControllerDelegate> mailComposeDelegate() const { return delegate_.lock(); }
    void setMailComposeDelegate(std::weak_ptr<MFMailComposeViewControllerDelegate> delegate)
    {
        delegate_ = std::move(delegate);
    }

    const std::vector<std::string>& toRecipients() const { return to_; }
    void setToRecipients(std::vector<std::string> recipients);
    const std::string& subject() const { return subject_; }
    void setSubject(std::string subject);
    const std::string& messageBody() const { return body_; }
    bool isBodyHTML() const { return html_; }
    void setMessageBody(std::string body, bool isHTML);

    // The composer's two buttons.
    void send();
    void cancel();
    bool isSending() const { return sending_; }
    bool hasFinished() const { return finished_; }

    void loadView() override;

private:
    void finish(MFMailComposeResult result, std::optional<std::string> error);
    void refreshTexts();

    std::weak_ptr<MFMailComposeViewControllerDelegate> delegate_;
    std::vector<std::string> to_;
    std::string subject_;
    std::string body_;
    bool html_ = false;
    bool sending_ = false;
    bool finished_ = false;
    std::shared_ptr<UILabel> toLabel_;
    std::shared_ptr<UILabel> subjectLabel_;
    std::shared_ptr<UILabel> bodyLabel_;
    std::shared_ptr<UIButton> sendButton_;
};

} // namespace platform
