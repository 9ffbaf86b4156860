#pragma once

#include "data/SharedText.h"

#include <concepts>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// Writes compact JSON text for the local records. Texts go out as UTF-8 with only the escapes JSON
// requires; a text that is not valid UTF-8 marks the whole output as failed, because no reader could
// take it back unchanged.
class JSONTextWriter {
public:
    // Takes the next piece of the text; false stops the output (it then counts as failed).
    using Sink = std::function<bool(std::string_view)>;

    // Keeps the whole text for take().
    JSONTextWriter() = default;
    // Makes no text: only checks that every text could be written (hasInvalidText() tells), without
    // reading a shared text's bytes again.
    static JSONTextWriter checking();
    // Hands the text to `sink` in pieces of about `pieceBytes` as it is written, so a large document is
    // never held whole; finish() hands over the rest.
    explicit JSONTextWriter(Sink sink, std::size_t pieceBytes = 1u << 20);

    void beginObject();
    void endObject();
    void beginArray();
    void endArray();
    void key(std::string_view name);
    void string(std::string_view text);
    // Only a SharedText itself (a template, so that other texts never convert to one).
    template <std::same_as<SharedText> Text> void string(const Text& text) { sharedString(text); }

    void member(std::string_view name, std::string_view text)
    {
        key(name);
        string(text);
    }

    template <std::same_as<SharedText> Text> void member(std::string_view name, const Text& text)
    {
        key(name);
        string(text);
    }

    template <class Record> void member(std::string_view name, const std::vector<Record>& records)
    {
        key(name);
        beginArray();
        for (const auto& record : records)
            record.encode(*this);
        endArray();
    }

    // A text that was not valid UTF-8, or a sink that refused a piece.
    bool failed() const { return failed_ || sinkFailed_; }
    bool hasInvalidText() const { return failed_; }
    // The text written so far; empty once anything failed.
    std::string take();
    // Hands the rest of the text to the sink; false when anything failed.
    bool finish();

private:
    void separate();
    void quoted(std::string_view text);
    void sharedString(const SharedText& text);
    void appendEscaped(std::string_view text);
    void handOverIfFull();
    void handOver();

    Sink sink_;
    std::size_t pieceBytes_ = 0;
    bool sinkFailed_ = false;
    std::string out_;
    bool needsComma_ = false;
    bool failed_ = false;
    bool checkOnly_ = false;
};
