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
    // Calls `field(key, value)` for each member of the object, in one pass; false when the value is no
    // object or a member's reader refused its value.
    template <class FieldReader> static bool readFields(simdjson::dom::element value, FieldReader&& field)
    {
        simdjson::dom::object object;
        if (value.get_object().get(object) != simdjson::SUCCESS)
            return false;
        for (auto member : object) {
            if (!field(member.key, member.value))
                return false;
        }
        return true;
    }

    // One member: null leaves the field as it is (absent), any other value must have the field's type.
    template <class T> static bool readField(simdjson::dom::element member, std::optional<T>& field)
    {
        if (member.is_null())
            return true;
        return readValue(member, field.emplace());
    }

    // Texts are built straight from the parsed bytes rather than assigned into an empty string.
    static bool readField(simdjson::dom::element member, std::optional<std::string>& field)
    {
        std::string_view text;
        if (member.get_string().get(text) == simdjson::SUCCESS) {
            field.emplace(text);
            return true;
        }
        return member.is_null();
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
            if (item.is_null() || !readValue(item, out.emplace_back()))
                return false;
        }
        return true;
    }

    template <class Record>
    requires requires(simdjson::dom::element e, Record& r) { Record::decodeInto(e, r); }
    static bool readValue(simdjson::dom::element value, Record& out) { return Record::decodeInto(value, out); }

    // Reads one JSON value into a record, or nothing when any value in it has a wrong type.
    template <class Record> static std::optional<Record> decode(simdjson::dom::element value)
    {
        std::optional<Record> record(std::in_place);
        if (!Record::decodeInto(value, *record))
            return std::nullopt;
        return record;
    }

    // Reads an answer body into its top-level record; invalid JSON or UTF-8 fails like a wrong type.
    template <class Record> static std::optional<Record> decodeBody(std::string_view body)
    {
        thread_local simdjson::dom::parser parser;
        simdjson::dom::element root;
        auto error = parser.parse(body.data(), body.size()).get(root);
        if (error == simdjson::NUMBER_ERROR) {
            // The parser converts every number it meets, also those of members no record names, which may
            // hold anything. Numbers it cannot hold become one it can, which every field still refuses.
            const std::string tamed = withNumbersInRange(body);
            if (parser.parse(tamed).get(root) != simdjson::SUCCESS)
                return std::nullopt;
            return decode<Record>(root);
        }
        if (error != simdjson::SUCCESS)
            return std::nullopt;
        return decode<Record>(root);
    }

    // The JSON text with every number beyond the double range, or written as a whole number beyond the
    // signed 64-bit range, replaced by 1e300: a value no field accepts, as it is neither whole within the
    // range nor a text, Boolean, list or record. Everything else, also malformed numbers, stays as it is.
    static std::string withNumbersInRange(std::string_view json);
};
