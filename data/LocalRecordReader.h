#pragma once

#include "data/EscapeMap.h"
#include "data/SharedText.h"

#include "platform/foundation/Data.h"
#include "platform/foundation/StoredBytes.h"

#include <simdjson.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Reads a document that the app stored itself, in one pass over its JSON as it lies: no tree of the whole
// document is built, and texts are taken where they lie. A text without escapes (every picture the app
// writes) is shared from the stored bytes themselves, or copied once into its field; only a text with
// escapes is unescaped first.
//
// Unlike the backend's answers, every field is required: a missing key, a null or a value of another JSON
// type fails the record, and through it the whole document, so a load never hands on a partial list. Keys
// may come in any order; keys that a record does not know are skipped, and of a key that comes twice the
// first one counts. Bytes that are not JSON (also inside a skipped value) or not UTF-8, and anything after
// the document's value, read as nothing.
class LocalRecordReader {
public:
    using Object = simdjson::ondemand::object;
    using Value = simdjson::ondemand::value;

    // One field of a record: its key and where its value goes.
    template <class T> struct Field {
        std::string_view key;
        T& out;
    };
    template <class T> static Field<T> field(std::string_view key, T& out) { return { key, out }; }

    // Reads the members of a record's object into its fields, each member once, in the document's order.
    template <class... T> bool readFields(Object& object, Field<T>... fields)
    {
        bool seen[sizeof...(T)] = {};
        for (auto member : object) {
            simdjson::ondemand::field found;
            std::string_view key;
            if (std::move(member).get(found) != simdjson::SUCCESS || !keyOf(found, key))
                return false;
            // The first field of the key takes the value, unless it has one already.
            enum { skipped, read, refused } outcome = skipped;
            std::size_t index = 0;
            auto offer = [&](auto& field) {
                if (outcome == skipped && !seen[index] && field.key == key) {
                    seen[index] = true;
                    outcome = readValue(found.value(), field.out) ? read : refused;
                }
                ++index;
            };
            (offer(fields), ...);
            if (outcome == refused || (outcome == skipped && !skipValue(found.value())))
                return false;
        }
        for (bool was : seen) {
            if (!was)
                return false;
        }
        return true;
    }

    // A whole stored document. The bytes are copied once into a buffer with room after them for the parser.
    template <class Record> static std::optional<Record> decodeDocument(const platform::Data& bytes)
    {
        return decodeDocument<Record>(paddedCopy(bytes.data(), bytes.size()));
    }

    // The same for bytes the caller hands on: the records share texts without escapes with them (keeping
    // them alive), so a large document is read with no copy of its pictures and no fresh memory for them.
    template <class Record>
    static std::optional<Record> decodeDocument(std::shared_ptr<const platform::StoredBytes> bytes)
    {
        if (!bytes || bytes->empty()) // no JSON at all, and an empty buffer has no address to hand the parser
            return std::nullopt;
        if (bytes->roomAfterEnd() < simdjson::SIMDJSON_PADDING)
            bytes = paddedCopy(bytes->data(), bytes->size());
        // A large document gets a parser of its own, whose buffers go with it; the shared one would keep
        // the largest size it ever saw for the rest of the run.
        thread_local simdjson::ondemand::parser shared;
        simdjson::ondemand::parser own;
        simdjson::ondemand::parser& parser = bytes->size() > largeDocument ? own : shared;
        simdjson::ondemand::document document;
        EscapeMap escapes;
        if (!indexDocument(parser, *bytes, document, escapes))
            return std::nullopt;
        Object root;
        if (document.get_object().get(root) != simdjson::SUCCESS)
            return std::nullopt;
        LocalRecordReader reader(bytes, std::move(escapes));
        std::optional<Record> record(std::in_place);
        if (!Record::decode(reader, root, *record))
            return std::nullopt;
        // The root's value must be the whole document.
        if (document.current_location().error() != simdjson::OUT_OF_BOUNDS)
            return std::nullopt;
        return record;
    }

private:
    LocalRecordReader(std::shared_ptr<const platform::StoredBytes> bytes, EscapeMap escapes)
        : bytes_(std::move(bytes))
        , escapes_(std::move(escapes))
    {
    }

    static std::shared_ptr<const platform::StoredBytes> paddedCopy(const std::uint8_t* data, std::size_t size);
    // Has the parser index the document (its first stage, over every byte). A large document's escapes are
    // mapped meanwhile on another thread.
    static bool indexDocument(simdjson::ondemand::parser& parser, const platform::StoredBytes& bytes,
        simdjson::ondemand::document& document, EscapeMap& escapes);

    // The member's key: as it lies when it has no escapes, else unescaped (which also checks the escapes).
    static bool keyOf(simdjson::ondemand::field& member, std::string_view& key)
    {
        const char* start = member.key().raw();
        const char* end = start;
        while (*end != '"' && *end != '\\') // the closing quote is there: the parser checked the strings
            ++end;
        if (*end == '"') {
            key = { start, static_cast<std::size_t>(end - start) };
            return true;
        }
        return member.unescaped_key().get(key) == simdjson::SUCCESS;
    }

    // A JSON string's text: where it lies in the document when it has no escapes (`inPlace`), else
    // unescaped into the parser's buffer, which also checks the escapes. False when the value is no string.
    static bool textOf(Value& value, std::string_view& text, bool& inPlace, const EscapeMap& escapes = {})
    {
        std::string_view token = value.raw_json_token(); // the quotes, and the spaces up to the next token
        if (token.empty() || token.front() != '"')
            return false;
        while (token.back() != '"')
            token.remove_suffix(1);
        text = token.substr(1, token.size() - 2);
        inPlace
            = escapes.holdsNoneIn(text.data(), text.size()) || std::memchr(text.data(), '\\', text.size()) == nullptr;
        if (!inPlace)
            return value.get_string().get(text) == simdjson::SUCCESS;
        simdjson::ondemand::raw_json_string consumed;
        return value.get_raw_json_string().get(consumed) == simdjson::SUCCESS;
    }

    static bool readValue(Value value, std::string& out)
    {
        std::string_view text;
        bool inPlace = false;
        if (!textOf(value, text, inPlace))
            return false;
        out.assign(text);
        return true;
    }

    // A text in place is shared with the stored bytes; the document's UTF-8 was checked whole when it was
    // parsed.
    bool readValue(Value value, SharedText& out)
    {
        std::string_view text;
        bool inPlace = false;
        if (!textOf(value, text, inPlace, escapes_))
            return false;
        out = inPlace ? SharedText::validUTF8Within(bytes_, text) : SharedText::validUTF8(text);
        return true;
    }

    template <class Record> bool readValue(Value value, std::vector<Record>& out)
    {
        simdjson::ondemand::array array;
        std::size_t count = 0;
        if (value.get_array().get(array) != simdjson::SUCCESS || array.count_elements().get(count) != simdjson::SUCCESS)
            return false;
        out.clear();
        out.reserve(count);
        for (auto item : array) {
            Object object;
            if (std::move(item).get_object().get(object) != simdjson::SUCCESS)
                return false;
            if (!Record::decode(*this, object, out.emplace_back()))
                return false;
        }
        return true;
    }

    // Walks a value that no field takes, so that it must be JSON as much as a value that is read.
    static bool skipValue(Value value);

    static constexpr std::size_t largeDocument = 1u << 20;

    std::shared_ptr<const platform::StoredBytes> bytes_;
    EscapeMap escapes_;
};
