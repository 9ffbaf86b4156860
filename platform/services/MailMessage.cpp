/*
 * Turns a MailMessage into RFC 5322 text. Addresses are checked as plain dot-atom addresses. The
 * subject is folded at spaces or, when it holds non-ASCII bytes, "=?" or a very long word, is
 * split into base64 UTF-8 encoded words. The body becomes quoted-printable with CRLF line ends.
 * Header values lose their control characters first, so no value can start a header of its own,
 * and format returns the first bad address as an error instead of text.
 */
#include "platform/services/MailMessage.h"

#include "platform/foundation/Base64.h"
#include "platform/foundation/UUID.h"

#include <array>
#include <cstdio>
#include <ctime>

namespace platform {

namespace {

constexpr std::size_t lineLimit = 76; // quoted-printable lines, soft break included
constexpr std::size_t headerLimit = 78;
// 39 bytes encode to 52 base64 characters, and "=?UTF-8?B?" with "?=" adds 12, giving 64.
constexpr std::size_t wordBytes = 39; // a UTF-8 run that fits one encoded word of at most 64 characters

bool isAtext(char c)
{
    static const std::string_view specials = "!#$%&'*+-/=?^_`{|}~";
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
        || specials.find(c) != std::string_view::npos;
}

bool isDotAtom(std::string_view text, bool domain)
{
    // Leading, trailing or doubled dots are refused before any character is checked; a domain
    // allows only letters, digits, hyphens and dots.
    if (text.empty() || text.front() == '.' || text.back() == '.' || text.find("..") != std::string_view::npos)
        return false;
    for (char c : text) {
        bool ok = c == '.'
            || (domain ? ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-')
                       : isAtext(c));
        if (!ok)
            return false;
    }
    return true;
}

// Header values never carry a line break of their own: one would start a new header.
std::string withoutLineBreaks(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        auto byte = static_cast<unsigned char>(c);
        // Every control byte except tab, and DEL too, becomes a space: "a", CR, LF, "Bcc: x" turns
        // into "a  Bcc: x", which stays inside the one header.
        out += (byte < 0x20 && c != '\t') || byte == 0x7f ? ' ' : c;
    }
    return out;
}

bool needsEncoding(std::string_view text)
{
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 0x80)
            return true;
    // Text that looks like an encoded word would be decoded by the reader.
    return text.find("=?") != std::string_view::npos;
}

// The length of the UTF-8 sequence that starts with `lead` (1 for a stray continuation byte).
std::size_t sequenceLength(unsigned char lead)
{
    if (lead >= 0xF0 && lead < 0xF8)
        return 4;
    // E0 to EF lead three-byte sequences; F8 and above land here and count as single bytes.
    if (lead >= 0xE0)
        return lead < 0xF0 ? 3 : 1;
    if (lead >= 0xC0)
        return 2;
    return 1;
}

std::string encodedWords(std::string_view text)
{
    std::string out;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = start;
        // Whole characters only: a word must decode on its own.
        while (end < text.size()) {
            // min keeps a sequence cut short at the end of the text from running past it.
            std::size_t next = std::min(text.size(), end + sequenceLength(static_cast<unsigned char>(text[end])));
            // The end > start test puts at least one character into every word, so start always
            // advances.
            if (next - start > wordBytes && end > start)
                break;
            end = next;
        }
        if (!out.empty())
            out += "\r\n ";
        out += "=?UTF-8?B?" + base64Encode(text.substr(start, end - start)) + "?=";
        start = end;
    }
    return out;
}

std::string foldedWords(std::string_view text, std::size_t used)
{
    std::string out;
    std::size_t column = used;
    std::size_t pos = 0;
    // The <= test makes the text after the last space, or an empty text, come out once; pos then
    // passes the size and the loop ends.
    while (pos <= text.size()) {
        std::size_t space = text.find(' ', pos);
        if (space == std::string_view::npos)
            space = text.size();
        std::string_view word = text.substr(pos, space - pos);
        if (pos > 0) {
            // A word that would pass column 78 moves to a new line, and the separating space then
            // opens that line as folding whitespace; at column 70, an 8-byte word needs 70 + 1 + 8
            // = 79 and so breaks.
            if (column + 1 + word.size() > headerLimit) {
                out += "\r\n";
                column = 0;
            }
            out += ' ';
            ++column;
        }
        out += word;
        column += word.size();
        pos = space + 1;
    }
    return out;
}

void appendHex(std::string& out, unsigned char byte)
{
    static const char digits[] = "0123456789ABCDEF";
    out += '=';
    out += digits[byte >> 4];
    out += digits[byte & 0x0F];
}

void appendQuotedLine(std::string& out, std::string_view line)
{
    std::size_t column = 0;
    for (std::size_t i = 0; i < line.size(); ++i) {
        auto byte = static_cast<unsigned char>(line[i]);
        const bool last = i + 1 == line.size();
        auto token = [&](bool atLineStart) {
            // Printable ASCII other than '=' stays as it is, and so do space and tab except at the
            // line's end, where transports may strip them.
            bool literal = (byte >= 33 && byte <= 126 && byte != '=') || ((byte == ' ' || byte == '\t') && !last);
            // A dot or "From " at a line's start means something to some transfer agents and mailboxes.
            if (atLineStart && (byte == '.' || (byte == 'F' && line.substr(i, 5) == "From ")))
                literal = false;
            std::string t;
            if (literal)
                t = static_cast<char>(byte);
            else
                appendHex(t, byte);
            return t;
        };
        std::string t = token(column == 0);
        // Keep room for the "=" of a soft break, unless this is the line's last token.
        const std::size_t room = last ? lineLimit : lineLimit - 1;
        // A token that would overflow gets a soft break first and is then re-made as the start of
        // a new line, so a leading dot there is hex-encoded too; at column 73, a non-last "=3D"
        // reaches 76, which exceeds 75, so "=" and CRLF go in first.
        if (column + t.size() > room) {
            out += "=\r\n";
            column = 0;
            t = token(true);
        }
        out += t;
        column += t.size();
    }
}

} // namespace

bool MailMessage::isPlainAddress(std::string_view address)
{
    auto at = address.find('@');
    // Exactly one '@' passes; none or a second one fails.
    if (at == std::string_view::npos || address.find('@', at + 1) != std::string_view::npos)
        return false;
    auto domain = address.substr(at + 1);
    return address.size() <= 254 && isDotAtom(address.substr(0, at), false) && isDotAtom(domain, true);
}

std::string MailMessage::formatDate(std::chrono::system_clock::time_point date)
{
    static const std::array<const char*, 7> days = { "Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat" };
    static const std::array<const char*, 12> months
        = { "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec" };
    std::time_t seconds = std::chrono::system_clock::to_time_t(date);
    std::tm utc {};
    // gmtime_r gives UTC, which matches the fixed +0000 zone.
    gmtime_r(&seconds, &utc);
    char text[64];
    std::snprintf(text, sizeof text, "%s, %02d %s %04d %02d:%02d:%02d +0000",
        days[static_cast<std::size_t>(utc.tm_wday)], utc.tm_mday, months[static_cast<std::size_t>(utc.tm_mon)],
        utc.tm_year + 1900, utc.tm_hour, utc.tm_min, utc.tm_sec);
    return text;
}

std::string MailMessage::encodeHeaderText(std::string_view text, std::size_t nameLength)
{
    std::string clean = withoutLineBreaks(text);
    bool encode = needsEncoding(clean);
    // A single word too long to fold could break the hard line limit; encoded words can be split.
    for (std::size_t pos = 0; !encode && pos < clean.size();) {
        std::size_t space = clean.find(' ', pos);
        std::size_t end = space == std::string::npos ? clean.size() : space;
        encode = end - pos > 900;
        pos = end + 1;
    }
    // nameLength plus 2 counts the header name's colon and space, which is why the Subject header
    // passes 7.
    return encode ? encodedWords(clean) : foldedWords(clean, nameLength + 2);
}

std::string MailMessage::quotedPrintable(std::string_view text)
{
    std::string out;
    std::size_t pos = 0;
    while (pos <= text.size()) {
        std::size_t end = text.find_first_of("\r\n", pos);
        if (end == std::string_view::npos) {
            appendQuotedLine(out, text.substr(pos));
            break;
        }
        appendQuotedLine(out, text.substr(pos, end - pos));
        out += "\r\n";
        // CRLF, a lone CR and a lone LF each end one line, and all of them are written out as
        // CRLF.
        pos = end + (text.substr(end, 2) == "\r\n" ? 2 : 1);
    }
    return out;
}

Expected<std::string, std::string> MailMessage::format() const
{
    if (!isPlainAddress(from))
        return unexpected("the sender address \"" + withoutLineBreaks(from) + "\" is not a plain address");
    if (to.empty())
        return unexpected(std::string("a mail needs at least one recipient"));
    std::string recipients;
    for (auto& address : to) {
        if (!isPlainAddress(address))
            return unexpected("the recipient \"" + withoutLineBreaks(address) + "\" is not a plain address");
        // Recipients after the first go on continuation lines, each after a comma.
        recipients += recipients.empty() ? address : ",\r\n " + address;
    }
    // A generated id reuses the sender's domain; the sender was already checked to hold exactly
    // one '@'.
    std::string id = messageId.empty() ? UUID().uuidString() + from.substr(from.find('@')) : messageId;

    std::string text;
    text += "From: " + from + "\r\n";
    text += "To: " + recipients + "\r\n";
    text += "Subject: " + encodeHeaderText(subject, 7) + "\r\n";
    text += "Date: " + formatDate(date) + "\r\n";
    text += "Message-ID: <" + withoutLineBreaks(id) + ">\r\n";
    text += "MIME-Version: 1.0\r\n";
    text += std::string("Content-Type: ") + (bodyIsHTML ? "text/html" : "text/plain") + "; charset=utf-8\r\n";
    text += "Content-Transfer-Encoding: quoted-printable\r\n";
    text += "\r\n";
    text += quotedPrintable(body);
    // A final CRLF closes the body.
    text += "\r\n";
    return text;
}

} // namespace platform
