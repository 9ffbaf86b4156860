/*
 * Supports the stored-document reader. It gives the parser a buffer with room after the bytes,
 * indexes the document while another thread maps the escapes of a large one, and walks values that
 * no field takes so that they are checked as strictly as values that are read.
 */
#include "data/LocalRecordReader.h"

#include <system_error>
#include <thread>

std::shared_ptr<const platform::StoredBytes> LocalRecordReader::paddedCopy(const std::uint8_t* data, std::size_t size)
{
    auto copy = std::make_shared<platform::Data>();
    // Reserving first leaves room past the bytes in the same allocation, which decodeDocument
    // requires of any buffer it parses.
    copy->reserve(size + simdjson::SIMDJSON_PADDING);
    copy->assign(data, data + size);
    return std::make_shared<const platform::StoredBytes>(copy, *copy);
}

bool LocalRecordReader::indexDocument(simdjson::ondemand::parser& parser, const platform::StoredBytes& bytes,
    simdjson::ondemand::document& document, EscapeMap& escapes)
{
    std::thread mapping;
    if (bytes.size() > largeDocument) {
        try {
            mapping = std::thread([&] { escapes = EscapeMap::of(bytes.data(), bytes.size()); });
        } catch (const std::system_error&) {
            // No thread to be had: every text is searched for escapes itself.
        }
    }
    // The thread captures `escapes` and `bytes` by reference, so it must be joined before this
    // function returns, also when indexing failed.
    const auto indexed = parser.iterate(bytes.data(), bytes.size(), bytes.size() + bytes.roomAfterEnd()).get(document);
    if (mapping.joinable())
        mapping.join();
    return indexed == simdjson::SUCCESS;
}

bool LocalRecordReader::skipValue(Value value)
{
    simdjson::ondemand::json_type type;
    if (value.type().get(type) != simdjson::SUCCESS)
        return false;
    // No deeper than the parser keeps track of (as a parser of the whole document would refuse it).
    const bool container
        = type == simdjson::ondemand::json_type::object || type == simdjson::ondemand::json_type::array;
    // A container at the parser's depth limit is refused before it is entered, so a skipped value
    // can nest no deeper than a read one.
    if (container && static_cast<std::size_t>(value.current_depth()) + 1 >= simdjson::DEFAULT_MAX_DEPTH)
        return false;
    switch (type) {
    case simdjson::ondemand::json_type::object: {
        Object object;
        if (value.get_object().get(object) != simdjson::SUCCESS)
            return false;
        for (auto member : object) {
            simdjson::ondemand::field found;
            std::string_view key;
            // Keys go through keyOf, so their escapes are checked just like those of a record's
            // keys.
            if (std::move(member).get(found) != simdjson::SUCCESS || !keyOf(found, key) || !skipValue(found.value()))
                return false;
        }
        return true;
    }
    case simdjson::ondemand::json_type::array: {
        simdjson::ondemand::array array;
        if (value.get_array().get(array) != simdjson::SUCCESS)
            return false;
        for (auto item : array) {
            Value element;
            if (std::move(item).get(element) != simdjson::SUCCESS || !skipValue(element))
                return false;
        }
        return true;
    }
    case simdjson::ondemand::json_type::string: {
        std::string_view text;
        bool inPlace = false;
        return textOf(value, text, inPlace);
    }
    case simdjson::ondemand::json_type::number: {
        simdjson::ondemand::number number;
        return value.get_number().get(number) == simdjson::SUCCESS;
    }
    case simdjson::ondemand::json_type::boolean: {
        bool flag = false;
        return value.get_bool().get(flag) == simdjson::SUCCESS;
    }
    case simdjson::ondemand::json_type::null: {
        bool null = false;
        // A null passes only when the check itself succeeds and its answer is true.
        return value.is_null().get(null) == simdjson::SUCCESS && null;
    }
    }
    return false;
}
