/*
 * Keeps the composer's recipients, subject and body, and mirrors them into labels once the view is
 * loaded. On Send it formats them into a MailMessage and delivers it on a detached thread. Every
 * outcome reaches finish on the main run loop through a weak reference, so a composer released in
 * the meantime is never touched. sending_ and finished_ make Send and Cancel report at most once.
 */
#include "platform/services/MFMailComposeViewController.h"

#include "platform/foundation/RunLoop.h"
#include "platform/services/MailMessage.h"
#include "platform/services/MailTransferProgram.h"
#include "platform/ui/UIAction.h"
#include "platform/ui/UIScreen.h"

#include <thread>

namespace platform {

bool MFMailComposeViewController::canSendMail() { return MailTransferProgram::isAvailable(); }

void MFMailComposeViewController::setToRecipients(std::vector<std::string> recipients)
{
    to_ = std::move(recipients);
    refreshTexts();
}

void MFMailComposeViewController::setSubject(std::string subject)
{
    subject_ = std::move(subject);
    refreshTexts();
}

void MFMailComposeViewController::setMessageBody(std::string body, bool isHTML)
{
    body_ = std::move(body);
    html_ = isHTML;
    refreshTexts();
}

void MFMailComposeViewController::send()
{
    // A second tap during delivery, or any tap after the result was reported, does nothing.
    if (sending_ || finished_)
        return;
    MailMessage message;
    message.from = MailTransferProgram::senderAddress();
    message.to = to_;
    message.subject = subject_;
    message.body = body_;
    message.bodyIsHTML = html_;
    auto text = message.format();
    auto loop = RunLoop::main();
    // The posted work and the thread hold the composer weakly, so neither keeps it alive.
    std::weak_ptr<MFMailComposeViewController> weakSelf = sharedAs<MFMailComposeViewController>();
    sending_ = true;
    // Disabled for good: after delivery the composer is finished and refuses to send again.
    if (sendButton_)
        sendButton_->setEnabled(false);
    if (!text) {
        // Reported on the next turn, as a delivery would be, so the delegate never hears it inside send().
        loop->post([weakSelf, error = text.error()] {
            if (auto self = weakSelf.lock())
                self->finish(MFMailComposeResult::failed, error);
        });
        return;
    }
    // The thread gets the loop and the formatted text, not the composer; only the callback posted
    // back to the main loop looks at the composer.
    std::thread([loop, weakSelf, message = std::move(text.value())] {
        auto error = MailTransferProgram::deliver(message);
        loop->post([weakSelf, error] {
            if (auto self = weakSelf.lock())
                self->finish(error ? MFMailComposeResult::failed : MFMailComposeResult::sent, error);
        });
    }).detach();
}

void MFMailComposeViewController::cancel()
{
    if (sending_ || finished_)
        return;
    finish(MFMailComposeResult::cancelled, std::nullopt);
}

void MFMailComposeViewController::finish(MFMailComposeResult result, std::optional<std::string> error)
{
    // The flags are updated before the delegate hears, so a delegate that calls send or cancel
    // from its callback is ignored.
    sending_ = false;
    finished_ = true;
    if (auto delegate = delegate_.lock())
        delegate->mailComposeControllerDidFinish(*this, result, error);
}

void MFMailComposeViewController::loadView()
{
    CGRect screen = UIScreen::main().bounds();
    auto root = std::make_shared<UIView>(screen);
    root->setBackgroundColor(UIColor::white());
    setView(root);
    std::weak_ptr<MFMailComposeViewController> weakSelf = sharedAs<MFMailComposeViewController>();
    // The actions capture weakSelf and a member pointer, not the composer itself, so buttons
    // inside the composer's own view do not keep it alive.
    auto makeButton = [&](const std::string& title, CGRect frame, void (MFMailComposeViewController::*act)()) {
        auto button = std::make_shared<UIButton>();
        button->setTitle(title, UIControlState::normal);
        button->setTitleColor(UIColor::systemBlue(), UIControlState::normal);
        button->setFrame(frame);
        button->addAction(UIAction::make("", nullptr, "",
                              [weakSelf, act](UIAction&) {
                                  if (auto self = weakSelf.lock())
                                      ((*self).*act)();
                              }),
            UIControlEvents::touchUpInside);
        root->addSubview(button);
        return button;
    };
    makeButton("Cancel", { 8, 44, 80, 44 }, &MFMailComposeViewController::cancel);
    // Only Send is kept, so it can be disabled while sending.
    sendButton_ = makeButton("Send", { screen.width() - 88, 44, 80, 44 }, &MFMailComposeViewController::send);
    auto makeLabel = [&](CGRect frame, int lines) {
        auto label = std::make_shared<UILabel>();
        label->setFrame(frame);
        label->setNumberOfLines(lines);
        root->addSubview(label);
        return label;
    };
    toLabel_ = makeLabel({ 16, 96, screen.width() - 32, 32 }, 1);
    subjectLabel_ = makeLabel({ 16, 136, screen.width() - 32, 32 }, 1);
    bodyLabel_ = makeLabel({ 16, 176, screen.width() - 32, screen.height() - 210 }, 0);
    refreshTexts();
}

void MFMailComposeViewController::refreshTexts()
{
    // Setters called before loadView only store their values; loadView calls this again once the
    // labels exist.
    if (!toLabel_)
        return;
    std::string to;
    // Example: the recipients a@x and b@y give "To: a@x, b@y".
    for (auto& address : to_)
        to += (to.empty() ? "" : ", ") + address;
    toLabel_->setText("To: " + to);
    subjectLabel_->setText("Subject: " + subject_);
    bodyLabel_->setText(body_);
}

} // namespace platform
