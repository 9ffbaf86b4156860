#include "data/JSONTextWriter.h"

#include <simdjson.h>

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
    out_.push_back('"');
    appendEscaped(text);
    out_.push_back('"');
    needsComma_ = true;
}

// Pictures make up almost all of a document and need no escapes, so plain runs are copied whole.
void JSONTextWriter::appendEscaped(std::string_view text)
{
    static const char hex[] = "0123456789abcdef";
    size_t runStart = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c != '"' && c != '\\')
            continue;
        out_.append(text.substr(runStart, i - runStart));
        runStart = i + 1;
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
    if (failed_)
        return {};
    return std::move(out_);
}
