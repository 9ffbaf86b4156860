#pragma once

#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/Data.h"
#include "platform/foundation/StoredBytes.h"

#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <variant>

namespace platform {

class UserDefaultsWriter;

// The standard user defaults: data, integer, text and Boolean values by key, kept in the user's data
// folder. A set takes effect in memory at once; a background writer then replaces the key's own file
// atomically and durably (coalescing sets that follow each other), so the caller never waits for the disk,
// a crash never loses the values already written and a large list costs only its own file. Values are kept
// in memory once read, except large data values on the disk: those are read afresh each time. A data value
// may also be held in a reader's decoded form, shared (immutable) by every reader until the value changes,
// so a large document is parsed once per change at most, and not at all after a set of its decoded form.
class UserDefaults {
public:
    using Value = std::variant<Data, std::int64_t, std::string, bool>;
    // Makes the bytes of a data value that was set by its decoded form.
    using Encoder = std::function<bool(const FileByteSink&)>;
    // The decoded form of a data value: `hasData` is false when the key holds no data value, and `value` is
    // null when its bytes are no such form.
    template <class T> struct Decoded {
        bool hasData = false;
        std::shared_ptr<const T> value;
    };
    template <class T> using Decoder = std::function<std::shared_ptr<const T>(std::shared_ptr<const StoredBytes>)>;

    static UserDefaults& standardUserDefaults();
    // The same, for work on another thread that must keep them alive while it runs.
    static std::shared_ptr<UserDefaults> sharedStandardUserDefaults();
    // Points the standard defaults at another folder (tests use a scratch folder per test); the old ones
    // write what they hold first.
    static void resetStandardUserDefaults(std::filesystem::path folder);
    explicit UserDefaults(std::filesystem::path folder);
    // Writes every value still waiting for the disk.
    ~UserDefaults();
    UserDefaults(const UserDefaults&) = delete;
    UserDefaults& operator=(const UserDefaults&) = delete;

    void set(const std::string& key, Data value);
    void set(const std::string& key, std::int64_t value);
    void set(const std::string& key, int value) { set(key, static_cast<std::int64_t>(value)); }
    void set(const std::string& key, std::string value);
    void set(const std::string& key, const char* value) { set(key, std::string(value)); }
    void set(const std::string& key, bool value);
    // Sets a data value by its decoded form: readers of that form share it at once, and the writer makes the
    // bytes with `encode` (which reads `decoded`: it must not change any more).
    template <class T> void setDecoded(const std::string& key, std::shared_ptr<const T> decoded, Encoder encode)
    {
        setDecodedForm(key, std::move(decoded), typeid(T), std::move(encode));
    }
    void removeObject(const std::string& key);

    std::optional<Value> object(const std::string& key) const;
    std::optional<Data> data(const std::string& key) const;
    // The data value under the key without a copy (null when there is none, or when the key holds a value
    // of another kind); a large one on the disk is read from its file into memory of its own.
    std::shared_ptr<const StoredBytes> dataBytes(const std::string& key) const;
    // 0 when the key is missing or holds no number; a Boolean reads as 0 or 1, as on the platform.
    std::int64_t integer(const std::string& key) const;
    std::optional<std::string> string(const std::string& key) const;
    // false when the key is missing; a number reads as true when it is not 0.
    bool boolean(const std::string& key) const;

    // The data value under the key in the form `decode` makes of its bytes. It is made once per value (a
    // reader that asks while another thread decodes waits for that one) and shared by every reader until
    // the key's value changes.
    template <class T> Decoded<T> decoded(const std::string& key, const Decoder<T>& decode) const
    {
        auto form = decodedForm(key, typeid(T), [&](std::shared_ptr<const StoredBytes> bytes) {
            return std::shared_ptr<const void>(decode(std::move(bytes)));
        });
        return { form.hasData, std::static_pointer_cast<const T>(form.value) };
    }

    // Returns once every value set so far is on the disk.
    void synchronize();

    const std::filesystem::path& folder() const { return folder_; }
    // The file in the folder that holds a key's value (its first byte tells the value's kind).
    std::filesystem::path fileFor(const std::string& key) const;
    // Whether `name` is the form of a key's file in the folder (the key's bytes in hex, then ".value").
    static bool isKeyFileName(std::string_view name);
    // Drops the in-memory copies so the next read comes from disk (as a new process would see it), after
    // writing what is waiting.
    void reloadFromDisk();

private:
    struct Entry;
    struct Form {
        bool hasData = false;
        std::shared_ptr<const void> value;
    };

    Entry& entry(const std::string& key) const;
    // The key's entry made new for a value set now (under the lock): known, with the next generation.
    Entry& renewedEntry(const std::string& key);
    std::shared_ptr<const Value> find(const std::string& key) const;
    std::shared_ptr<const StoredBytes> bytesLocked(const std::string& key) const;
    void store(const std::string& key, std::shared_ptr<const Value> value);
    void setDecodedForm(
        const std::string& key, std::shared_ptr<const void> decoded, std::type_index type, Encoder encode);
    Form decodedForm(const std::string& key, std::type_index type,
        const std::function<std::shared_ptr<const void>(std::shared_ptr<const StoredBytes>)>& decode) const;
    void written(const std::string& key, std::uint64_t generation, std::error_code error);

    std::filesystem::path folder_;
    mutable std::mutex mutex_;
    mutable std::condition_variable decodeEnded_;
    mutable std::map<std::string, Entry> entries_;
    mutable std::uint64_t generations_ = 0;
    std::unique_ptr<UserDefaultsWriter> writer_;
};

} // namespace platform
