/*
 * Checks the mail composer and MailMessage through a RecordingMailProgram, which records the
 * arguments and the standard input of the configured mail program. canSendMail depends on the
 * "mailProgram" setting being an argument array naming an existing program. Sends are driven
 * through the UI or through send(), and their outcome reaches a RecordingDelegate: later from the
 * loop for send, at once for cancel, and only once in all. parse checks the raw message against
 * line rules (CRLF endings, header lines of at most 78 characters, body lines of at most 76) and
 * unfolds the headers. decodeQuotedPrintable and decodeHeader undo the body and subject encodings
 * so the text can be compared with what went in.
 */
#include "platform/services/MFMailComposeViewController.h"
#include "platform/services/MailMessage.h"

#include "platform/foundation/Base64.h"
#include "platform/foundation/Settings.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIDriver.h"
#include "platform/ui/UIWindow.h"
#include "tests/support/RecordingMailProgram.h"
#include "tests/support/TestLoop.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>

using platform::MailMessage;
using platform::MFMailComposeResult;
using platform::MFMailComposeViewController;
using platform::Settings;

namespace {

// The default result "saved" is one no test expects, so a call that never happened cannot pass as
// sent, failed or cancelled.
struct Finish {
    int calls = 0;
    MFMailComposeResult result = MFMailComposeResult::saved;
    std::optional<std::string> error;
};

class RecordingDelegate : public platform::MFMailComposeViewControllerDelegate {
public:
    Finish finish;
    // Counts every call so tests can tell that the outcome was reported exactly once.
    void mailComposeControllerDidFinish(
        MFMailComposeViewController&, MFMailComposeResult result, const std::optional<std::string>& error) override
    {
        ++finish.calls;
        finish.result = result;
        finish.error = error;
    }
};

// A parsed message: the header lines unfolded, and the body.
struct ParsedMail {
    std::multimap<std::string, std::string> headers;
    std::string body;
    std::vector<std::string> problems;
};

// Collects rule breaks in problems instead of failing, so one assertion can print all of them.
ParsedMail parse(const std::string& text)
{
    ParsedMail mail;
    // The headers end at the first empty line. Without one, only that problem is recorded and
    // nothing is parsed.
    auto split = text.find("\r\n\r\n");
    if (split == std::string::npos) {
        mail.problems.push_back("no empty line after the headers");
        return mail;
    }
    // Every line feed must follow a carriage return and every carriage return must precede a line
    // feed; each offender is recorded by its position.
    for (std::size_t i = 0; i < text.size(); ++i)
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r'))
            mail.problems.push_back("bare line feed at " + std::to_string(i));
        else if (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n'))
            mail.problems.push_back("bare carriage return at " + std::to_string(i));
    // Up to split + 2 keeps the last header's CRLF but not the empty line. getline splits at LF,
    // and the CR is removed below.
    std::istringstream lines(text.substr(0, split + 2));
    std::string line, name;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.size() > 78)
            mail.problems.push_back("header line longer than 78: " + line);
        // A line that starts with space or tab continues the most recent header of that name;
        // upper_bound's predecessor is that last entry. Its whitespace is kept, so "Subject: a"
        // then " b" gives "a b".
        if (!line.empty() && (line[0] == ' ' || line[0] == '\t')) {
            if (name.empty())
                mail.problems.push_back("continuation without a header");
            else
                std::prev(mail.headers.upper_bound(name))->second += line;
            continue;
        }
        auto colon = line.find(':');
        if (colon == std::string::npos || colon == 0) {
            mail.problems.push_back("not a header: " + line);
            continue;
        }
        name = line.substr(0, colon);
        // The value starts after the colon, skipping one space if there is one: "To: x" and "To:x"
        // both give "x".
        mail.headers.emplace(name, line.substr(colon + 1 + (line.size() > colon + 1 && line[colon + 1] == ' ')));
    }
    mail.body = text.substr(split + 4);
    std::istringstream bodyLines(mail.body);
    while (std::getline(bodyLines, line))
        if (line.size() > 77) // 76 characters and the carriage return
            mail.problems.push_back("body line longer than 76: " + line);
    return mail;
}

// "=" before CRLF is a soft break and is dropped; "=" before two hex digits is that byte, so "=2E"
// gives "." and "=20" gives a space.
std::string decodeQuotedPrintable(const std::string& text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '=') {
            out += text[i];
            continue;
        }
        if (text.compare(i + 1, 2, "\r\n") == 0) {
            i += 2;
            continue;
        }
        out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
        i += 2;
    }
    return out;
}

// The value of an unstructured header with its encoded words decoded (whitespace between words dropped).
std::string decodeHeader(std::string value)
{
    std::string out;
    std::size_t pos = 0;
    while (pos < value.size()) {
        auto start = value.find("=?UTF-8?B?", pos);
        if (start == std::string::npos) {
            out += value.substr(pos);
            break;
        }
        std::string between = value.substr(pos, start - pos);
        if (between.find_first_not_of(" \t") != std::string::npos)
            out += between;
        auto end = value.find("?=", start + 10);
        auto bytes = platform::base64Decode(value.substr(start + 10, end - start - 10));
        if (bytes)
            out += std::string(bytes->begin(), bytes->end());
        pos = end + 2;
    }
    return out;
}

// The first value of the header, or "<missing>" so a comparison fails with a readable value.
std::string header(const ParsedMail& mail, const std::string& name)
{
    auto it = mail.headers.find(name);
    return it == mail.headers.end() ? "<missing>" : it->second;
}

TEST(MFMailComposeViewController, canSendMailOnlyWithAConfiguredProgramThatExists)
{
    // Refused are an empty array, a plain string and a path that does not exist; the last check
    // runs while a RecordingMailProgram is alive.
    Settings::shared().set("mailProgram", nlohmann::json::array());
    EXPECT_FALSE(MFMailComposeViewController::canSendMail());
    Settings::shared().set("mailProgram", "sendmail -t"); // a text is no argument vector
    EXPECT_FALSE(MFMailComposeViewController::canSendMail());
    Settings::shared().set("mailProgram", nlohmann::json::array({ "/nonexistent/mail-program", "-t" }));
    EXPECT_FALSE(MFMailComposeViewController::canSendMail());
    RecordingMailProgram program;
    EXPECT_TRUE(MFMailComposeViewController::canSendMail());
}

TEST(MFMailComposeViewController, sendsAWellFormedMessageToTheProgramAndReportsSent)
{
    TestLoop loop;
    RecordingMailProgram program;
    auto composer = std::make_shared<MFMailComposeViewController>();
    auto delegate = std::make_shared<RecordingDelegate>();
    composer->setMailComposeDelegate(delegate);
    composer->setToRecipients({ "support@example.org" });
    // Non-ASCII characters and the length force encoded words and folding, and the round trip must
    // still give back the same text.
    const std::string subject = "Rückmeldung zum Start – 起動 ✓ and a rather long tail of words to fold the line";
    composer->setSubject(subject);
    // The body exercises long lines (120 x's need soft breaks), a literal "=", bare LFs, a line
    // starting with a dot, and one starting with "From " with a trailing space.
    std::string body = "<br/><p style=\"color:gray;\">Grüße</br>Value: " + std::string(120, 'x')
        + " =sign\n.dot line\nFrom here \n</p>";
    composer->setMessageBody(body, true);

    auto driver = platform::UIDriver::showing(std::make_shared<platform::UIViewController>());
    driver.window()->rootViewController()->present(composer, false);
    ASSERT_TRUE(driver.tapButton("Send")) << driver.lastError();
    // The tap only starts the send; the outcome comes later from the loop.
    EXPECT_TRUE(composer->isSending());
    ASSERT_TRUE(loop.runUntil([&] { return delegate->finish.calls > 0; }));
    EXPECT_EQ(delegate->finish.result, MFMailComposeResult::sent);
    EXPECT_FALSE(delegate->finish.error.has_value());
    // The composer stays until the delegate dismisses it.
    EXPECT_EQ(driver.window()->rootViewController()->presentedViewController(), composer);

    // The program got only its configured arguments; the message came on its standard input.
    EXPECT_EQ(program.arguments(), "-t\n-i\n");
    auto mail = parse(program.message());
    EXPECT_TRUE(mail.problems.empty()) << ::testing::PrintToString(mail.problems);
    EXPECT_EQ(header(mail, "From"), "device@example.org");
    EXPECT_EQ(header(mail, "To"), "support@example.org");
    EXPECT_EQ(header(mail, "MIME-Version"), "1.0");
    EXPECT_EQ(header(mail, "Content-Type"), "text/html; charset=utf-8");
    EXPECT_EQ(header(mail, "Content-Transfer-Encoding"), "quoted-printable");
    EXPECT_NE(header(mail, "Subject").find("=?UTF-8?B?"), std::string::npos);
    EXPECT_EQ(decodeHeader(header(mail, "Subject")), subject);
    EXPECT_NE(header(mail, "Date"), "<missing>");
    EXPECT_EQ(header(mail, "Message-ID").front(), '<');
    std::string expectedBody = body;
    // Every LF becomes CRLF; at advances 2 to skip the inserted pair. The encoder adds one final
    // CRLF, which is appended below.
    for (std::size_t at = 0; (at = expectedBody.find('\n', at)) != std::string::npos; at += 2)
        expectedBody.replace(at, 1, "\r\n");
    EXPECT_EQ(decodeQuotedPrintable(mail.body), expectedBody + "\r\n");
    // A line of its own starting with a dot or "From " is escaped for the transfer agents.
    EXPECT_NE(mail.body.find("\r\n=2Edot line"), std::string::npos);
    // "=46" is "F" and "=20" is the trailing space, encoded because it comes just before the line
    // break.
    EXPECT_NE(mail.body.find("\r\n=46rom here=20\r\n"), std::string::npos);

    // Once finished it does not report again.
    composer->send();
    composer->cancel();
    loop.runUntilIdle();
    EXPECT_EQ(delegate->finish.calls, 1);
    // Resets the application so the presented composer does not carry into other tests.
    platform::UIApplication::shared().reset();
}

TEST(MFMailComposeViewController, reportsFailureWhenTheProgramFailsOrTheMailCannotBeWritten)
{
    TestLoop loop;
    struct Case {
        int exitStatus;
        std::vector<std::string> recipients;
        std::string errorPart;
    };
    // A non-zero exit status, a recipient carrying CRLF and a further header line, and no
    // recipient at all: each must fail with a message containing errorPart.
    const Case cases[] = {
        { 75, { "support@example.org" }, "status 75" },
        { 0, { "support@example.org\r\nBcc: someone@example.org" }, "not a plain address" },
        { 0, {}, "at least one recipient" },
    };
    for (auto& c : cases) {
        RecordingMailProgram program(c.exitStatus);
        auto composer = std::make_shared<MFMailComposeViewController>();
        auto delegate = std::make_shared<RecordingDelegate>();
        composer->setMailComposeDelegate(delegate);
        composer->setToRecipients(c.recipients);
        composer->setSubject("Subject");
        composer->setMessageBody("Body", false);
        composer->send();
        EXPECT_EQ(delegate->finish.calls, 0) << "the delegate hears the outcome later, not inside send()";
        ASSERT_TRUE(loop.runUntil([&] { return delegate->finish.calls > 0; }));
        EXPECT_EQ(delegate->finish.result, MFMailComposeResult::failed);
        ASSERT_TRUE(delegate->finish.error.has_value());
        EXPECT_NE(delegate->finish.error->find(c.errorPart), std::string::npos) << *delegate->finish.error;
    }
}

TEST(MFMailComposeViewController, cancelReportsCancelledWithoutRunningTheProgram)
{
    TestLoop loop;
    RecordingMailProgram program;
    auto composer = std::make_shared<MFMailComposeViewController>();
    auto delegate = std::make_shared<RecordingDelegate>();
    composer->setMailComposeDelegate(delegate);
    composer->setToRecipients({ "support@example.org" });
    auto driver = platform::UIDriver::showing(std::make_shared<platform::UIViewController>());
    driver.window()->rootViewController()->present(composer, false);
    ASSERT_TRUE(driver.tapButton("Cancel")) << driver.lastError();
    // Cancel reports at once, inside the tap, unlike send.
    EXPECT_EQ(delegate->finish.calls, 1);
    EXPECT_EQ(delegate->finish.result, MFMailComposeResult::cancelled);
    EXPECT_FALSE(program.received());
    platform::UIApplication::shared().reset();
}

TEST(MailMessage, keepsHeaderInjectionOutOfTheSubject)
{
    MailMessage message;
    message.from = "device@example.org";
    message.to = { "support@example.org" };
    // The CR and LF would start a new Bcc header if written unchanged.
    message.subject = "Hello\r\nBcc: someone@example.org";
    message.body = "x";
    auto text = message.format();
    ASSERT_TRUE(text);
    auto mail = parse(text.value());
    EXPECT_TRUE(mail.problems.empty()) << ::testing::PrintToString(mail.problems);
    EXPECT_EQ(mail.headers.count("Bcc"), 0u);
    // Each of CR and LF became a space, hence two spaces and no Bcc header.
    EXPECT_EQ(header(mail, "Subject"), "Hello  Bcc: someone@example.org");
    EXPECT_EQ(header(mail, "Content-Type"), "text/plain; charset=utf-8");
}

TEST(MailMessage, writesTheDateInEnglishUTC)
{
    // 2024-03-05 09:04:00 UTC was a Tuesday.
    auto date = std::chrono::system_clock::from_time_t(1709629440);
    // Day and month names are in English and the zone is +0000, whatever the local zone and
    // language.
    EXPECT_EQ(MailMessage::formatDate(date), "Tue, 05 Mar 2024 09:04:00 +0000");
}

} // namespace
