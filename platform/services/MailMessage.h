#pragma once

#include "platform/foundation/Expected.h"

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// One mail as a mail transfer program takes it on its standard input: an RFC 5322 message with MIME
// headers, CRLF line ends, a subject in RFC 2047 encoded words when it is not plain ASCII and a body in
// quoted-printable UTF-8, so that no line is longer than the standard allows whatever the text holds.
class MailMessage {
public:
    std::string from;
    std::vector<std::string> to;
    std::string subject;
    std::string body;
    bool bodyIsHTML = false;
    std::chrono::system_clock::time_point date = std::chrono::system_clock::now();
    std::string messageId; // without angle brackets; made from a fresh UUID when empty

    // The message text, or why it cannot be written (an address that could smuggle in headers).
    Expected<std::string, std::string> format() const;

    // A bare address ("name@example.org"): ASCII, one "@", no spaces, controls or address-list syntax.
    static bool isPlainAddress(std::string_view address);
    // "Tue, 05 Mar 2024 09:04:00 +0000": the date in UTC, with English names whatever the locale.
    static std::string formatDate(std::chrono::system_clock::time_point date);
    // The unstructured header value, folded, encoded as UTF-8 "B" words when it needs encoding.
    static std::string encodeHeaderText(std::string_view text, std::size_t nameLength);
    // Quoted-printable (RFC 2045) of UTF-8 text whose line breaks become CRLF.
    static std::string quotedPrintable(std::string_view text);
};

} // namespace platform
