/*
 * Builds compact JSON in one growing buffer. Structure calls add brackets and commas, and
 * needsComma_ tracks whether the next value needs a comma before it. Each text is checked for
 * UTF-8 and escaped. After a closed object or a written text, the buffer is handed to the sink
 * once it reaches the piece size, or emptied outright in checking mode, where only the flags
 * matter. take() and finish() end the output, and both report any invalid text or refused piece.
 */
#include "data/JSONTextWriter.h"

#include <simdjson.h>

#include <cstdint>
#include <cstring>

JSONTextWriter::JSONTextWriter(Sink sink, std::size_t pieceBytes)
    : sink_(std::move(sink))
    , pieceBytes_(pieceBytes)
{
    // A piece is handed on only after the value that crosses pieceBytes is complete, so the buffer
    // gets room beyond one piece; with the default of 1 MiB this is 1.25 MiB.
    out_.reserve(pieceBytes_ + pieceBytes_ / 4);
}

JSONTextWriter JSONTextWriter::checking()
{
    JSONTextWriter writer;
    writer.checkOnly_ = true;
    return writer;
}

void JSONTextWriter::handOverIfFull()
{
    if (checkOnly_) {
        out_.clear();
        return;
    }
    if (sink_ && out_.size() >= pieceBytes_)
        handOver();
}

void JSONTextWriter::handOver()
{
    // After one refusal the sink gets nothing more, but the buffer is still cleared so it does not
    // keep growing for the rest of the output.
    if (!sinkFailed_ && !out_.empty() && !sink_(out_))
        sinkFailed_ = true;
    out_.clear();
}

bool JSONTextWriter::finish()
{
    if (sink_)
        handOver();
    return !failed();
}

void JSONTextWriter::separate()
{
    if (needsComma_)
        out_.push_back(',');
}

void JSONTextWriter::beginObject()
{
    separate();
    out_.push_back('{');
    needsComma_ = false;
}

void JSONTextWriter::endObject()
{
    out_.push_back('}');
    needsComma_ = true;
    handOverIfFull();
}

void JSONTextWriter::beginArray()
{
    separate();
    out_.push_back('[');
    needsComma_ = false;
}

void JSONTextWriter::endArray()
{
    out_.push_back(']');
    needsComma_ = true;
}

void JSONTextWriter::key(std::string_view name)
{
    string(name);
    out_.push_back(':');
    needsComma_ = false;
}

void JSONTextWriter::string(std::string_view text)
{
    separate();
    if (!simdjson::validate_utf8(text.data(), text.size()))
        failed_ = true;
    quoted(text);
}

void JSONTextWriter::sharedString(const SharedText& text)
{
    separate();
    if (!text.isValidUTF8())
        failed_ = true;
    quoted(text.view());
}

void JSONTextWriter::quoted(std::string_view text)
{
    out_.push_back('"');
    // In checking mode the text itself is not copied, since the buffer is emptied right after
    // anyway.
    if (!checkOnly_)
        appendEscaped(text);
    out_.push_back('"');
    needsComma_ = true;
    handOverIfFull();
}

namespace {
constexpr std::uint64_t ones = 0x0101010101010101ULL;
constexpr std::uint64_t highBits = 0x8080808080808080ULL;

// Whether any of eight bytes is below 0x20, a quote or a backslash (bytes of 0x80 and above never
// match, so letters beyond ASCII pass through as they are).
bool needsEscape(std::uint64_t word)
{
    auto zeroByte = [](std::uint64_t v) { return (v - ones) & ~v & highBits; };
    // A byte below 0x20 wraps in the subtraction to a byte with its high bit set, while its own
    // clear high bit survives ~word, so that bit is left set. XOR with a repeated quote or
    // backslash turns a matching byte into zero for the same test. A false hit costs nothing,
    // because the caller then checks one byte at a time.
    std::uint64_t control = (word - ones * 0x20) & ~word & highBits;
    return (control | zeroByte(word ^ (ones * '"')) | zeroByte(word ^ (ones * '\\'))) != 0;
}

bool needsEscape(unsigned char c) { return c < 0x20 || c == '"' || c == '\\'; }
} // namespace

// Pictures make up almost all of a document and need no escapes, so plain runs are found eight bytes
// at a time and copied whole.
void JSONTextWriter::appendEscaped(std::string_view text)
{
    static const char hex[] = "0123456789abcdef";
    size_t runStart = 0;
    size_t i = 0;
    while (i < text.size()) {
        if (i + 8 <= text.size()) {
            std::uint64_t word;
            std::memcpy(&word, text.data() + i, 8);
            if (!needsEscape(word)) {
                i += 8;
                continue;
            }
        }
        auto c = static_cast<unsigned char>(text[i]);
        if (!needsEscape(c)) {
            ++i;
            continue;
        }
        out_.append(text.substr(runStart, i - runStart));
        runStart = ++i;
        switch (c) {
        case '"':
            out_ += "\\\"";
            break;
        case '\\':
            out_ += "\\\\";
            break;
        case '\n':
            out_ += "\\n";
            break;
        case '\r':
            out_ += "\\r";
            break;
        case '\t':
            out_ += "\\t";
            break;
        case '\b':
            out_ += "\\b";
            break;
        case '\f':
            out_ += "\\f";
            break;
        default:
            out_ += "\\u00";
            out_.push_back(hex[c >> 4]);
            out_.push_back(hex[c & 15]);
        }
    }
    out_.append(text.substr(runStart));
}

std::string JSONTextWriter::take()
{
    if (failed())
        return {};
    return std::move(out_);
}
