#include "platform/foundation/UserDefaults.h"

#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/Settings.h"

#include <cerrno>
#include <fcntl.h>
#include <iostream>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {
// Keys come from the app, but they still never become path syntax: the file name is the key's hex bytes.
std::string hexName(const std::string& key)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : key) {
        out.push_back(digits[c >> 4]);
        out.push_back(digits[c & 15]);
    }
    return out + ".value";
}

enum Tag : char { dataTag = 'D', integerTag = 'I', stringTag = 'S', boolTag = 'B' };
} // namespace

namespace {
std::unique_ptr<UserDefaults>& standardSlot()
{
    static std::unique_ptr<UserDefaults> defaults;
    return defaults;
}
} // namespace

UserDefaults& UserDefaults::standardUserDefaults()
{
    auto& slot = standardSlot();
    if (!slot)
        slot = std::make_unique<UserDefaults>(Settings::shared().dataDirectory() / "defaults");
    return *slot;
}

void UserDefaults::resetStandardUserDefaults(std::filesystem::path folder)
{
    standardSlot() = std::make_unique<UserDefaults>(std::move(folder));
}

UserDefaults::UserDefaults(std::filesystem::path folder)
    : folder_(std::move(folder))
{
}

std::filesystem::path UserDefaults::fileFor(const std::string& key) const { return folder_ / hexName(key); }

namespace {
// Data values above this size are not kept in memory between reads.
constexpr std::size_t largestKeptData = 1u << 20;
// Room after a data value's bytes that a JSON parser may read ahead into.
constexpr std::size_t readAheadRoom = 64;

bool isKept(const std::shared_ptr<const UserDefaults::Value>& value)
{
    const auto* data = value ? std::get_if<Data>(value.get()) : nullptr;
    return !data || data->size() <= largestKeptData;
}

bool readExactly(int fd, void* buffer, std::size_t size)
{
    auto* cursor = static_cast<char*>(buffer);
    while (size > 0) {
        ssize_t got = ::read(fd, cursor, size);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        cursor += got;
        size -= static_cast<std::size_t>(got);
    }
    return true;
}

std::optional<UserDefaults::Value> decodeValue(char tag, const std::string& payload)
{
    switch (tag) {
    case integerTag:
        try {
            return UserDefaults::Value(static_cast<std::int64_t>(std::stoll(payload)));
        } catch (...) {
            return std::nullopt;
        }
    case stringTag:
        return UserDefaults::Value(payload);
    case boolTag:
        return UserDefaults::Value(payload.size() == 1 && payload[0] == '1');
    default:
        return std::nullopt;
    }
}
} // namespace

// A data value is read straight into its own buffer: a large document is never copied on its way in.
std::shared_ptr<const UserDefaults::Value> UserDefaults::load(const std::string& key) const
{
    int fd = ::open(fileFor(key).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    struct stat info { };
    char tag = 0;
    std::shared_ptr<const Value> value;
    if (::fstat(fd, &info) == 0 && info.st_size > 0 && readExactly(fd, &tag, 1)) {
        const auto size = static_cast<std::size_t>(info.st_size) - 1;
        if (tag == dataTag) {
            Data bytes;
            bytes.reserve(size + readAheadRoom);
            bytes.resize(size);
            if (readExactly(fd, bytes.data(), size))
                value = std::make_shared<const Value>(std::move(bytes));
        } else {
            std::string payload(size, '\0');
            if (readExactly(fd, payload.data(), size)) {
                if (auto decoded = decodeValue(tag, payload))
                    value = std::make_shared<const Value>(std::move(*decoded));
            }
        }
    }
    ::close(fd);
    return value;
}

std::shared_ptr<const UserDefaults::Value> UserDefaults::find(const std::string& key) const
{
    std::lock_guard lock(mutex_);
    if (auto it = cache_.find(key); it != cache_.end())
        return it->second;
    auto value = load(key);
    keep(key, value);
    return value;
}

void UserDefaults::keep(const std::string& key, std::shared_ptr<const Value> value) const
{
    if (isKept(value))
        cache_[key] = std::move(value);
    else
        cache_.erase(key);
}

void UserDefaults::store(const std::string& key, Value value)
{
    auto stored = std::make_shared<const Value>(std::move(value));
    char tag[2] = {};
    std::string text;
    std::string_view payload;
    if (auto* d = std::get_if<Data>(stored.get())) {
        tag[0] = dataTag;
        payload = { reinterpret_cast<const char*>(d->data()), d->size() };
    } else if (auto* i = std::get_if<std::int64_t>(stored.get())) {
        tag[0] = integerTag;
        payload = text = std::to_string(*i);
    } else if (auto* s = std::get_if<std::string>(stored.get())) {
        tag[0] = stringTag;
        payload = *s;
    } else {
        tag[0] = boolTag;
        payload = std::get<bool>(*stored) ? "1" : "0";
    }
    std::lock_guard lock(mutex_);
    decoded_.erase(key);
    const auto error = writeFileAtomically(
        fileFor(key), [&](const FileByteSink& sink) { return sink(std::string_view(tag, 1)) && sink(payload); });
    if (error) {
        // The value still holds for this run, as the platform's defaults hold it in memory.
        std::cerr << "UserDefaults: cannot write " << key << ": " << error.message() << "\n";
        cache_[key] = std::move(stored);
        return;
    }
    keep(key, std::move(stored));
}

std::error_code UserDefaults::setData(const std::string& key, const std::function<bool(const FileByteSink&)>& produce)
{
    std::lock_guard lock(mutex_);
    decoded_.erase(key);
    const char tag = dataTag;
    const auto error = writeFileAtomically(
        fileFor(key), [&](const FileByteSink& sink) { return sink(std::string_view(&tag, 1)) && produce(sink); });
    if (!error)
        cache_.erase(key); // read afresh next time
    return error;
}

void UserDefaults::set(const std::string& key, Data value) { store(key, std::move(value)); }
void UserDefaults::set(const std::string& key, std::int64_t value) { store(key, value); }
void UserDefaults::set(const std::string& key, std::string value) { store(key, std::move(value)); }
void UserDefaults::set(const std::string& key, bool value) { store(key, value); }

void UserDefaults::removeObject(const std::string& key)
{
    std::lock_guard lock(mutex_);
    std::error_code ignored;
    std::filesystem::remove(fileFor(key), ignored);
    cache_[key] = nullptr;
    decoded_.erase(key);
}

void UserDefaults::keepDecoded(const std::string& key, std::any decoded)
{
    std::lock_guard lock(mutex_);
    decoded_[key] = std::move(decoded);
}

std::optional<UserDefaults::Value> UserDefaults::object(const std::string& key) const
{
    auto value = find(key);
    if (!value)
        return std::nullopt;
    return *value;
}

std::shared_ptr<const StoredBytes> UserDefaults::dataBytes(const std::string& key) const
{
    if (auto mapped = mapLargeData(key))
        return mapped;
    auto value = find(key);
    const auto* data = value ? std::get_if<Data>(value.get()) : nullptr;
    if (!data)
        return nullptr;
    return std::make_shared<const StoredBytes>(std::move(value), *data);
}

// A large data value that is not held in memory is handed on as its file, mapped.
std::shared_ptr<const StoredBytes> UserDefaults::mapLargeData(const std::string& key) const
{
    std::lock_guard lock(mutex_);
    if (cache_.count(key))
        return nullptr;
    const auto path = fileFor(key);
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    struct stat info { };
    char tag = 0;
    const bool large = ::fstat(fd, &info) == 0 && static_cast<std::size_t>(info.st_size) > largestKeptData + 1
        && ::pread(fd, &tag, 1, 0) == 1 && tag == dataTag;
    ::close(fd);
    return large ? StoredBytes::mapFile(path, 1) : nullptr;
}

std::optional<Data> UserDefaults::data(const std::string& key) const
{
    auto value = object(key);
    if (!value)
        return std::nullopt;
    if (auto* d = std::get_if<Data>(&*value))
        return *d;
    if (auto* s = std::get_if<std::string>(&*value))
        return dataFromString(*s);
    return std::nullopt;
}

std::int64_t UserDefaults::integer(const std::string& key) const
{
    auto value = object(key);
    if (!value)
        return 0;
    if (auto* i = std::get_if<std::int64_t>(&*value))
        return *i;
    if (auto* b = std::get_if<bool>(&*value))
        return *b ? 1 : 0;
    if (auto* s = std::get_if<std::string>(&*value)) {
        try {
            return std::stoll(*s);
        } catch (...) {
            return 0;
        }
    }
    return 0;
}

std::optional<std::string> UserDefaults::string(const std::string& key) const
{
    auto value = object(key);
    if (!value)
        return std::nullopt;
    if (auto* s = std::get_if<std::string>(&*value))
        return *s;
    if (auto* i = std::get_if<std::int64_t>(&*value))
        return std::to_string(*i);
    return std::nullopt;
}

bool UserDefaults::boolean(const std::string& key) const
{
    auto value = object(key);
    if (!value)
        return false;
    if (auto* b = std::get_if<bool>(&*value))
        return *b;
    if (auto* i = std::get_if<std::int64_t>(&*value))
        return *i != 0;
    if (auto* s = std::get_if<std::string>(&*value))
        return *s == "1" || *s == "true" || *s == "YES";
    return false;
}

void UserDefaults::reloadFromDisk()
{
    std::lock_guard lock(mutex_);
    cache_.clear();
    decoded_.clear();
}

} // namespace platform
