/*
 * Builds a support mail and sends it along the best route available. sendFeedback makes the
 * subject from the kind and uses the in-app composer when the device can send mail. Otherwise
 * chooseMailApp builds a URL for each of four mail apps and opens the single installed one or
 * offers a sheet of the installed ones; with none installed, it opens a mailto link. Every body
 * ends with device diagnostics, read afresh each time a body is built, and may add one input line.
 */
#include "uikit/FeedbackMail.h"

#include "data/StatusBase.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/URL.h"
#include "platform/services/MFMailComposeViewController.h"
#include "platform/services/UIDevice.h"
#include "platform/services/UIPasteboard.h"
#include "platform/ui/UIAlertController.h"
#include "platform/ui/UIApplication.h"
#include "uikit/AppVersion.h"
#include "uikit/DeviceId.h"
#include "uikit/DeviceLanguageCode.h"

#include <iostream>

using namespace platform;

namespace {

const std::string appName = "Quorvi";

// Dismisses the composer for a screen that is no composer delegate itself, so no composer is left behind.
class ComposerDismisser : public MFMailComposeViewControllerDelegate {
public:
    // The mail's result is ignored; the composer is only dismissed.
    void mailComposeControllerDidFinish(
        MFMailComposeViewController& controller, MFMailComposeResult, const std::optional<std::string>&) override
    {
        controller.dismiss(true);
    }
};

struct InputLine {
    std::string label;
    std::string value;
};

// The text the mail is about, when it looks relevant: the caller's, else the pasteboard's.
std::optional<InputLine> inputLine(const std::string& text)
{
    // An empty text means the pasteboard is used instead; a missing pasteboard string becomes "".
    InputLine line = text.empty()
        ? InputLine { "Clipboard Link", UIPasteboard::generalPasteboard().string().value_or("") }
        : InputLine { "Input Value", text };
    // The line is added only when the value contains "tik" or "StatusCode"; any other text adds no
    // line.
    if (line.value.find("tik") == std::string::npos && line.value.find("StatusCode") == std::string::npos)
        return std::nullopt;
    return line;
}

struct Diagnostics {
    std::string appVersion, systemVersion, model, language, region, uuid;
};

Diagnostics diagnostics()
{
    // deviceLanguageCode prints each time it is read, so each body built prints the language
    // again.
    return { appVersion(), UIDevice::currentDevice().systemVersion(), deviceModelIdentifier(), deviceLanguageCode(),
        Locale::current().regionCode(), deviceId() };
}

void printOpenResult(bool success) { std::cout << (success ? "true" : "false") << std::endl; }

void openMailApp(const MailApp& app)
{
    // An id that forms no URL reports false right away, without trying to open anything.
    auto url = URL::fromString(app.id);
    if (!url) {
        printOpenResult(false);
        return;
    }
    UIApplication::shared().openURL(*url, {}, printOpenResult);
}

void printCandidates(const std::vector<MailApp>& apps)
{
    std::cout << "[";
    for (std::size_t i = 0; i < apps.size(); ++i)
        std::cout << (i ? ", " : "") << "MailApp(id: \"" << apps[i].id << "\", name: \"" << apps[i].name
                  << "\", available: " << (apps[i].available ? "true" : "false") << ")";
    std::cout << "]" << std::endl;
}

} // namespace

std::string supportEmailAddress() { return Settings::shared().string("supportEmail"); }

std::string percentEncodeQueryValue(std::string_view text)
{
    // "&", "=" and "+" would end or change a query value, so they are encoded too.
    static const std::string_view kept = "!$'()*,-./:;?@_~";
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    for (char c : text) {
        auto byte = static_cast<unsigned char>(c);
        bool plain = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9')
            || kept.find(c) != std::string_view::npos;
        if (plain) {
            out += c;
        } else {
            out += '%';
            out += digits[byte >> 4];
            out += digits[byte & 0x0F];
        }
    }
    return out;
}

std::string feedbackSubject(FeedbackKind kind)
{
    std::string prefix;
    switch (kind) {
    case 0:
        prefix = "Download Feedback - ";
        break;
    case 1:
        prefix = "Post Feedback - ";
        break;
    case 2:
        prefix = "Launch Feedback - ";
        break;
    default:
        // Kinds beyond 0 to 2 get a prefix that depends on appStatus: for example, kind 1 gives
        // "Post Feedback - Quorvi+", and any other kind in full mode gives "Feedback - Quorvi+".
        prefix = appStatus.isFullMode() ? "Feedback - " : "Support - ";
        break;
    }
    return prefix + appName + "+";
}

std::string feedbackHtmlBody(const std::string& text)
{
    auto d = diagnostics();
    std::string body;
    // Nine blank lines leave room above the gray diagnostics block for the user to write.
    for (int i = 0; i < 9; ++i)
        body += "<br/>";
    body += "<p style=\"color:gray;font-size:12px;\">";
    body += "</br>App Version: " + d.appVersion;
    body += "</br>iOS Version: " + d.systemVersion;
    body += "</br>Device Model: " + d.model;
    body += "</br>Language: " + d.language + "-" + d.region;
    body += "</br>UUID: " + d.uuid;
    if (auto line = inputLine(text))
        body += "<br/>" + line->label + ": " + line->value;
    body += "</p>";
    return body;
}

std::string feedbackPlainBody(const std::string& text)
{
    auto d = diagnostics();
    std::string body = "\n\n\n\n\n---\nApp Version: " + d.appVersion;
    body += "\niOS Version: " + d.systemVersion;
    body += "\nDevice Model: " + d.model;
    body += "\nLanguage: " + d.language + "-" + d.region;
    body += "\nUUID: " + d.uuid;
    if (auto line = inputLine(text))
        body += "\n" + line->label + ": " + line->value;
    // The result comes back already encoded for use as a query value.
    return percentEncodeQueryValue(body);
}

std::vector<MailApp> mailAppCandidates(const std::string& subject, const std::string& text)
{
    // The address goes into each URL unencoded; only the subject and the bodies are encoded.
    const std::string address = supportEmailAddress();
    const std::string s = percentEncodeQueryValue(subject);
    const std::string plain = feedbackPlainBody(text);
    // Gmail and Outlook get the plain body, while Yahoo Mail and Spark get the HTML body, encoded.
    const std::string html = percentEncodeQueryValue(feedbackHtmlBody(text));
    return {
        { "googlegmail:///co?to=" + address + "&subject=" + s + "&body=" + plain, "Gmail",
            canOpenScheme("googlegmail://") },
        { "ms-outlook://compose?to=" + address + "&subject=" + s + "&body=" + plain, "Outlook",
            canOpenScheme("ms-outlook://") },
        { "ymail://mail/compose?subject=" + s + "&to=" + address + "&body=" + html, "Yahoo Mail",
            canOpenScheme("ymail://") },
        { "readdle-spark://compose?recipient=" + address + "&subject=" + s + "&body=" + html, "Spark Mail",
            canOpenScheme("readdle-spark://") },
    };
}

FeedbackRoute sendFeedback(UIViewController& screen, FeedbackKind kind, const std::string& text)
{
    const std::string subject = feedbackSubject(kind);
    // Without in-app mail, the route comes from chooseMailApp.
    if (!MFMailComposeViewController::canSendMail())
        return chooseMailApp(screen, subject, text);
    auto composer = std::make_shared<MFMailComposeViewController>();
    auto delegate = std::dynamic_pointer_cast<MFMailComposeViewControllerDelegate>(screen.sharedAs<UIViewController>());
    // When the screen is no composer delegate, a ComposerDismisser is stored on the composer as an
    // associated object, which ties its life to the composer's rather than to this call.
    if (!delegate) {
        auto dismisser = std::make_shared<ComposerDismisser>();
        composer->setAssociatedObject("feedbackComposerDelegate", dismisser);
        delegate = dismisser;
    }
    composer->setMailComposeDelegate(delegate);
    composer->setToRecipients({ supportEmailAddress() });
    composer->setSubject(subject);
    // The composer gets the raw HTML; only the URL routes encode it.
    composer->setMessageBody(feedbackHtmlBody(text), true);
    screen.present(composer, true);
    return FeedbackRoute::composer;
}

FeedbackRoute chooseMailApp(UIViewController& screen, const std::string& subject, const std::string& text)
{
    auto candidates = mailAppCandidates(subject, text);
    std::vector<MailApp> available;
    for (auto& app : candidates)
        if (app.available)
            available.push_back(app);
    if (available.empty()) {
        openMailto();
        return FeedbackRoute::mailto;
    }
    // With exactly one app installed it is opened without asking, after all four candidates are
    // printed.
    if (available.size() == 1) {
        printCandidates(candidates);
        openMailApp(available.front());
        return FeedbackRoute::mailApp;
    }
    auto sheet = UIAlertController::make(
        "Select your preferred email app", std::nullopt, UIAlertController::Style::actionSheet);
    for (auto& app : available)
        sheet->addAction(UIAlertAction::make(app.name, UIAlertAction::Style::defaultStyle,
            [app](const std::shared_ptr<UIAlertAction>&) { openMailApp(app); }));
    // The sheet always ends with Cancel, which does nothing but close it.
    sheet->addAction(UIAlertAction::make("Cancel", UIAlertAction::Style::cancel));
    screen.present(sheet, true);
    return FeedbackRoute::chooser;
}

bool canOpenScheme(const std::string& scheme)
{
    auto url = URL::fromString(scheme);
    // The result is false when the scheme forms no URL, without asking the application.
    return url && UIApplication::shared().canOpenURL(*url);
}

void openMailto()
{
    auto url = URL::fromString("mailto:" + supportEmailAddress());
    // When the address forms no URL, nothing is opened.
    if (!url)
        return;
    UIApplication::shared().openURL(*url);
}

std::string deviceModelIdentifier() { return UIDevice::currentDevice().machine(); }
