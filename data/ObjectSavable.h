#pragma once

#include "data/JSONTextWriter.h"
#include "data/LocalRecordReader.h"
#include "data/ObjectSavableError.h"
#include "platform/foundation/Expected.h"
#include "platform/foundation/UserDefaults.h"

#include <concepts>
#include <optional>
#include <string>
#include <variant>

// A record that the app stores itself: it writes itself as JSON and reads itself back.
template <class Record>
concept SavableRecord = requires(const Record& record, JSONTextWriter& writer, simdjson::dom::element value)
{
    record.encode(writer);
    {
        Record::decode(value)
        } -> std::same_as<std::optional<Record>>;
};

// Stores records as JSON data values under keys of a user defaults object.
class ObjectSavable {
public:
    explicit ObjectSavable(platform::UserDefaults& defaults)
        : defaults_(defaults)
    {
    }

    // Replaces whatever the key held with the record's JSON; on failure nothing is stored. The text goes
    // to the disk as it is made: a large list is never held a second time as text.
    template <SavableRecord Record>
    [[nodiscard]] std::optional<ObjectSavableError> setObject(const Record& value, const std::string& key)
    {
        return write(value, key).error;
    }

    // The same for a record the caller is done with: once written, it stays beside the stored value as its
    // decoded form, so the next getObject of the key hands it back without reading the document again.
    template <SavableRecord Record>
    [[nodiscard]] std::optional<ObjectSavableError> setObject(Record&& value, const std::string& key)
    {
        const auto outcome = write(value, key);
        if (outcome.written)
            defaults_.keepDecoded(key, std::move(value));
        return outcome.error;
    }

    // Only a data value counts: a text or a number under the key is no stored record.
    template <SavableRecord Record>
    platform::Expected<Record, ObjectSavableError> getObject(const std::string& key) const
    {
        if (auto kept = defaults_.takeDecoded<Record>(key))
            return std::move(*kept);
        auto bytes = defaults_.dataBytes(key);
        if (!bytes)
            return platform::unexpected(ObjectSavableError::noValue);
        auto record = LocalRecordReader::decodeDocument<Record>(std::move(bytes));
        if (!record)
            return platform::unexpected(ObjectSavableError::unableToDecode);
        return std::move(*record);
    }

private:
    struct WriteOutcome {
        std::optional<ObjectSavableError> error;
        // The record's text is on the disk (not only held in memory after a refused write).
        bool written = false;
    };

    template <SavableRecord Record> WriteOutcome write(const Record& value, const std::string& key)
    {
        bool invalidText = false;
        const auto writeError = defaults_.setData(key, [&](const platform::FileByteSink& sink) {
            JSONTextWriter writer(sink);
            value.encode(writer);
            const bool finished = writer.finish();
            invalidText = writer.hasInvalidText();
            return finished;
        });
        if (invalidText)
            return { ObjectSavableError::unableToEncode, false };
        if (writeError) {
            // The disk refused it: the defaults report that and still hold the value for this run.
            JSONTextWriter writer;
            value.encode(writer);
            defaults_.set(key, platform::dataFromString(writer.take()));
            return {};
        }
        return { std::nullopt, true };
    }

    platform::UserDefaults& defaults_;
};
