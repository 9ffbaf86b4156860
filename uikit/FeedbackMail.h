#pragma once

#include "uikit/MailApp.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {
class UIViewController;
}

// The kind of a feedback mail: 0 download, 1 post, 2 launch, 3 (and anything above) support.
using FeedbackKind = std::uint8_t;

// Where a feedback mail went.
enum class FeedbackRoute {
    composer, // the mail composer is presented; the screen hears when it finishes
    mailApp, // the only installed mail app was opened
    chooser, // the sheet of installed mail apps is presented
    mailto, // the bare "mailto:" address was handed over (or nothing could open it)
};

// Opens a mail to the support address with a subject that says where it comes from and a block of
// diagnostics, in the mail composer when the device can send mail, else in a mail app. The screen presents
// the composer and is its delegate when it implements the delegate protocol; otherwise the composer is
// dismissed for it when it finishes.
FeedbackRoute sendFeedback(platform::UIViewController& screen, FeedbackKind kind, const std::string& text);
// The path without a mail account: the only installed mail app, a chooser of several, or "mailto:".
FeedbackRoute chooseMailApp(platform::UIViewController& screen, const std::string& subject, const std::string& text);

std::string feedbackSubject(FeedbackKind kind);
std::string feedbackHtmlBody(const std::string& text);
// Already encoded for a URL query value.
std::string feedbackPlainBody(const std::string& text);
// The four known mail apps, always in the same order, each marked available or not.
std::vector<MailApp> mailAppCandidates(const std::string& subject, const std::string& text);

bool canOpenScheme(const std::string& scheme);
void openMailto();
std::string deviceModelIdentifier();
// The support address (setting "supportEmail").
std::string supportEmailAddress();
// Percent-encoding of a URL query value: letters, digits and ! $ ' ( ) * , - . / : ; ? @ _ ~ stay.
std::string percentEncodeQueryValue(std::string_view text);
