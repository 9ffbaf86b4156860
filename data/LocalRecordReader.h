#pragma once

#include "data/JSONFieldReader.h"
#include "data/SharedText.h"

#include "platform/foundation/Data.h"
#include "platform/foundation/StoredBytes.h"

#include <simdjson.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

// Reads the fields of one record that the app stored itself. Unlike the backend's answers, every field
// is required: a missing key, a null or a value of another JSON type fails the record, and through it
// the whole document, so a load never hands on a partial list. Keys may come in any order; keys that
// the record does not know are skipped.
class LocalRecordReader {
public:
    explicit LocalRecordReader(simdjson::dom::element value)
    {
        if (value.get_object().get(object_) != simdjson::SUCCESS)
            ok_ = false;
    }

    template <class T> void read(const char* key, T& field)
    {
        if (!ok_)
            return;
        simdjson::dom::element member;
        if (object_.at_key(key).get(member) != simdjson::SUCCESS || !readValue(member, field))
            ok_ = false;
    }

    template <class Record> std::optional<Record> finish(Record record)
    {
        if (!ok_)
            return std::nullopt;
        return record;
    }

    static bool readValue(simdjson::dom::element value, std::string& out)
    {
        return JSONFieldReader::readValue(value, out);
    }

    // The parser has checked the document's UTF-8 already.
    static bool readValue(simdjson::dom::element value, SharedText& out)
    {
        std::string_view text;
        if (value.get_string().get(text) != simdjson::SUCCESS)
            return false;
        out = SharedText::validUTF8(text);
        return true;
    }

    template <class Record> static bool readValue(simdjson::dom::element value, std::vector<Record>& out)
    {
        simdjson::dom::array array;
        if (value.get_array().get(array) != simdjson::SUCCESS)
            return false;
        out.clear();
        out.reserve(array.size());
        for (simdjson::dom::element item : array) {
            auto record = Record::decode(item);
            if (!record)
                return false;
            out.push_back(std::move(*record));
        }
        return true;
    }

    // A whole stored document: bytes that are not JSON (or not UTF-8), or that hold anything after the
    // document's value, read as nothing.
    template <class Record> static std::optional<Record> decodeDocument(const platform::Data& bytes)
    {
        return decodeDocument<Record>(std::make_shared<const platform::StoredBytes>(nullptr, bytes));
    }

    // The same, letting go of the bytes as soon as they are parsed, before the records are built: a large
    // document is then held at most twice at any moment (as parsed texts and as records).
    template <class Record>
    static std::optional<Record> decodeDocument(std::shared_ptr<const platform::StoredBytes> bytes)
    {
        if (!bytes || bytes->empty()) // no JSON at all, and an empty buffer has no address to hand the parser
            return std::nullopt;
        // A large document gets a parser of its own, whose buffers go with it; the shared one would keep
        // the largest size it ever saw for the rest of the run.
        thread_local simdjson::dom::parser shared;
        simdjson::dom::parser own;
        simdjson::dom::parser& parser = bytes->size() > largeDocument ? own : shared;
        // Room after the bytes lets the parser read ahead without a padded copy of the document.
        const bool padded = bytes->roomAfterEnd() >= simdjson::SIMDJSON_PADDING;
        simdjson::dom::element root;
        if (parser.parse(bytes->data(), bytes->size(), !padded).get(root) != simdjson::SUCCESS)
            return std::nullopt;
        bytes.reset();
        return Record::decode(root);
    }

private:
    static constexpr std::size_t largeDocument = 1u << 20;

    simdjson::dom::object object_;
    bool ok_ = true;
};
