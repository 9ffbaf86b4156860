#pragma once

#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/Data.h"
#include "platform/foundation/StoredBytes.h"

#include <any>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <variant>

namespace platform {

// The standard user defaults: data, integer, text and Boolean values by key, kept in the user's data
// folder. Each key is its own file, replaced atomically and durably on every write, so a crash never
// loses the values that were already stored and a large list costs only its own file. Values are kept in
// memory once read, except large data values: those are read afresh each time, so a large document is
// never held twice (once here, once decoded by its reader). A reader may leave its decoded form of a data
// value beside it instead, so the next read of a large document parses nothing.
class UserDefaults {
public:
    using Value = std::variant<Data, std::int64_t, std::string, bool>;

    static UserDefaults& standardUserDefaults();
    // Points the standard defaults at another folder (tests use a scratch folder per test).
    static void resetStandardUserDefaults(std::filesystem::path folder);
    explicit UserDefaults(std::filesystem::path folder);

    void set(const std::string& key, Data value);
    void set(const std::string& key, std::int64_t value);
    void set(const std::string& key, int value) { set(key, static_cast<std::int64_t>(value)); }
    void set(const std::string& key, std::string value);
    void set(const std::string& key, const char* value) { set(key, std::string(value)); }
    void set(const std::string& key, bool value);
    // Stores a data value made piece by piece: `produce` hands the bytes to the sink it is given and
    // returns false to keep the old value. Nothing is held in memory; the error of the write, if any.
    std::error_code setData(const std::string& key, const std::function<bool(const FileByteSink&)>& produce);
    void removeObject(const std::string& key);

    std::optional<Value> object(const std::string& key) const;
    std::optional<Data> data(const std::string& key) const;
    // The data value under the key without a copy (null when there is none, or when the key holds a value
    // of another kind); a large one is the file mapped.
    std::shared_ptr<const StoredBytes> dataBytes(const std::string& key) const;
    // 0 when the key is missing or holds no number; a Boolean reads as 0 or 1, as on the platform.
    std::int64_t integer(const std::string& key) const;
    std::optional<std::string> string(const std::string& key) const;
    // false when the key is missing; a number reads as true when it is not 0.
    bool boolean(const std::string& key) const;

    // Keeps a reader's decoded form of the data value under the key (of any type the reader chooses). It is
    // handed over once, to the first reader that asks for that type, and goes with any change of the key's
    // value or a reload from disk, so it always stands for the value stored.
    void keepDecoded(const std::string& key, std::any decoded);
    template <class T> std::optional<T> takeDecoded(const std::string& key);

    const std::filesystem::path& folder() const { return folder_; }
    // Drops the in-memory copies so the next read comes from disk (as a new process would see it).
    void reloadFromDisk();

private:
    std::filesystem::path fileFor(const std::string& key) const;
    std::shared_ptr<const Value> load(const std::string& key) const;
    std::shared_ptr<const Value> find(const std::string& key) const;
    std::shared_ptr<const StoredBytes> mapLargeData(const std::string& key) const;
    void keep(const std::string& key, std::shared_ptr<const Value> value) const;
    void store(const std::string& key, Value value);

    std::filesystem::path folder_;
    mutable std::mutex mutex_;
    // Null for a key known to hold nothing.
    mutable std::map<std::string, std::shared_ptr<const Value>> cache_;
    std::map<std::string, std::any> decoded_;
};

template <class T> std::optional<T> UserDefaults::takeDecoded(const std::string& key)
{
    std::lock_guard lock(mutex_);
    auto it = decoded_.find(key);
    T* decoded = it == decoded_.end() ? nullptr : std::any_cast<T>(&it->second);
    if (!decoded)
        return std::nullopt;
    std::optional<T> taken(std::move(*decoded));
    decoded_.erase(it);
    return taken;
}

} // namespace platform
