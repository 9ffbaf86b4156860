#pragma once

#include <string>
#include <string_view>
#include <vector>

// Writes compact JSON text for the local records. Texts go out as UTF-8 with only the escapes JSON
// requires; a text that is not valid UTF-8 marks the whole output as failed, because no reader could
// take it back unchanged.
class JSONTextWriter {
public:
    void beginObject();
    void endObject();
    void beginArray();
    void endArray();
    void key(std::string_view name);
    void string(std::string_view text);

    void member(std::string_view name, std::string_view text)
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

    bool failed() const { return failed_; }
    // The text written so far; empty once anything failed.
    std::string take();

private:
    void separate();
    void appendEscaped(std::string_view text);

    std::string out_;
    bool needsComma_ = false;
    bool failed_ = false;
};
