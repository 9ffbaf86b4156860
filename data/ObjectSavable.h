#pragma once

#include "data/JSONTextWriter.h"
#include "data/LocalRecordReader.h"
#include "data/ObjectSavableError.h"
#include "platform/foundation/Expected.h"
#include "platform/foundation/UserDefaults.h"

#include <concepts>
#include <memory>
#include <optional>
#include <string>
#include <variant>

// A record that the app stores itself: it writes itself as JSON and reads itself back.
template <class Record>
concept SavableRecord = requires(const Record& record, JSONTextWriter& writer, LocalRecordReader& reader,
    LocalRecordReader::Object& object, Record& out)
{
    record.encode(writer);
    {
        Record::decode(reader, object, out)
        } -> std::same_as<bool>;
};

// Stores records as JSON data values under keys of a user defaults object.
class ObjectSavable {
public:
    explicit ObjectSavable(platform::UserDefaults& defaults)
        : defaults_(defaults)
    {
    }

    // Replaces whatever the key held with the record's JSON; on failure nothing is stored. The record takes
    // effect at once: the next getObject of the key hands it back without reading anything, and the user
    // defaults' writer writes its text to the disk as it is made (a large list is never held as text).
    template <SavableRecord Record>
    [[nodiscard]] std::optional<ObjectSavableError> setObject(const Record& value, const std::string& key)
    {
        return setShared(std::make_shared<const Record>(value), key);
    }

    // The same for a record the caller is done with: it is moved in, not copied.
    template <SavableRecord Record>
    [[nodiscard]] std::optional<ObjectSavableError> setObject(Record&& value, const std::string& key)
    {
        return setShared(std::make_shared<const Record>(std::move(value)), key);
    }

    // Only a data value counts: a text or a number under the key is no stored record.
    template <SavableRecord Record>
    platform::Expected<Record, ObjectSavableError> getObject(const std::string& key) const
    {
        auto shared = getShared<Record>(key);
        if (!shared)
            return platform::unexpected(shared.error());
        return Record(*shared.value());
    }

    // The stored record itself, shared with every other reader until the key's value changes: the document
    // is parsed once per value at most, and a reader that only looks copies nothing.
    template <SavableRecord Record>
    platform::Expected<std::shared_ptr<const Record>, ObjectSavableError> getShared(const std::string& key) const
    {
        auto form = defaults_.decoded<Record>(key, [](std::shared_ptr<const platform::StoredBytes> bytes) {
            auto record = LocalRecordReader::decodeDocument<Record>(std::move(bytes));
            return record ? std::make_shared<const Record>(std::move(*record)) : nullptr;
        });
        if (!form.hasData)
            return platform::unexpected(ObjectSavableError::noValue);
        if (!form.value)
            return platform::unexpected(ObjectSavableError::unableToDecode);
        return std::move(form.value);
    }

private:
    // Every text is checked before anything is stored, so a record that cannot be written as JSON is
    // refused at once, as an encoder would refuse it; the writer then only makes the text.
    template <SavableRecord Record>
    std::optional<ObjectSavableError> setShared(std::shared_ptr<const Record> value, const std::string& key)
    {
        JSONTextWriter check = JSONTextWriter::checking();
        value->encode(check);
        if (check.hasInvalidText())
            return ObjectSavableError::unableToEncode;
        defaults_.setDecoded<Record>(key, value, [value](const platform::FileByteSink& sink) {
            JSONTextWriter writer(sink);
            value->encode(writer);
            return writer.finish();
        });
        return std::nullopt;
    }

    platform::UserDefaults& defaults_;
};
