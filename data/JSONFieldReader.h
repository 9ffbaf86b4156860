#pragma once

#include <simdjson.h>

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Reads the fields of one backend record from a JSON object. A missing member or a null leaves a field
// absent; a value of the wrong JSON type fails the whole record, and through it every record that holds
// it, so no partly filled record is ever handed on. Keys match letter for letter; other members are ignored.
class JSONFieldReader {
public:
    explicit JSONFieldReader(simdjson::dom::element value)
    {
        if (value.get_object().get(object_) != simdjson::SUCCESS)
            ok_ = false;
    }

    template <class T> void read(const char* key, std::optional<T>& field)
    {
        if (!ok_)
            return;
        simdjson::dom::element member;
        if (object_.at_key(key).get(member) != simdjson::SUCCESS || member.is_null())
            return;
        T value;
        if (!readValue(member, value)) {
            ok_ = false;
            return;
        }
        field = std::move(value);
    }

    template <class Record> std::optional<Record> finish(Record record)
    {
        if (!ok_)
            return std::nullopt;
        return record;
    }

    static bool readValue(simdjson::dom::element value, std::string& out)
    {
        std::string_view text;
        if (value.get_string().get(text) != simdjson::SUCCESS)
            return false;
        out.assign(text);
        return true;
    }

    static bool readValue(simdjson::dom::element value, bool& out)
    {
        return value.get_bool().get(out) == simdjson::SUCCESS;
    }

    // A number with a whole value in the signed 64-bit range (1, -3, also 2.0 or 1e2); no fractions, no
    // strings of digits, nothing beyond the range.
    static bool readValue(simdjson::dom::element value, std::int64_t& out)
    {
        switch (value.type()) {
        case simdjson::dom::element_type::INT64:
            return value.get_int64().get(out) == simdjson::SUCCESS;
        case simdjson::dom::element_type::DOUBLE: {
            double number = 0;
            if (value.get_double().get(number) != simdjson::SUCCESS)
                return false;
            if (!(number >= -9223372036854775808.0 && number < 9223372036854775808.0) || std::trunc(number) != number)
                return false;
            out = static_cast<std::int64_t>(number);
            return true;
        }
        default:
            return false; // UINT64 lies beyond the signed range
        }
    }

    template <class T> static bool readValue(simdjson::dom::element value, std::vector<T>& out)
    {
        simdjson::dom::array array;
        if (value.get_array().get(array) != simdjson::SUCCESS)
            return false;
        out.clear();
        out.reserve(array.size());
        for (simdjson::dom::element item : array) {
            if (item.is_null())
                return false;
            T element;
            if (!readValue(item, element))
                return false;
            out.push_back(std::move(element));
        }
        return true;
    }

    template <class Record>
        requires requires(simdjson::dom::element e) { Record::decode(e); }
    static bool readValue(simdjson::dom::element value, Record& out)
    {
        auto record = Record::decode(value);
        if (!record)
            return false;
        out = std::move(*record);
        return true;
    }

    // Reads an answer body into its top-level record; invalid JSON or UTF-8 fails like a wrong type.
    template <class Record> static std::optional<Record> decodeBody(std::string_view body)
    {
        thread_local simdjson::dom::parser parser;
        simdjson::dom::element root;
        if (parser.parse(body.data(), body.size()).get(root) != simdjson::SUCCESS)
            return std::nullopt;
        return Record::decode(root);
    }

private:
    simdjson::dom::object object_;
    bool ok_ = true;
};
