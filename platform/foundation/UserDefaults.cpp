#include "platform/foundation/UserDefaults.h"

#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/Settings.h"

#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>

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

std::optional<UserDefaults::Value> UserDefaults::load(const std::string& key) const
{
    std::ifstream in(fileFor(key), std::ios::binary | std::ios::ate);
    if (!in)
        return std::nullopt;
    std::string bytes(static_cast<std::size_t>(in.tellg()), '\0');
    in.seekg(0);
    if (!in.read(bytes.data(), static_cast<std::streamsize>(bytes.size())))
        return std::nullopt;
    if (bytes.empty())
        return std::nullopt;
    std::string payload = bytes.substr(1);
    switch (bytes[0]) {
    case dataTag:
        return Value(dataFromString(payload));
    case integerTag:
        try {
            return Value(static_cast<std::int64_t>(std::stoll(payload)));
        } catch (...) {
            return std::nullopt;
        }
    case stringTag:
        return Value(payload);
    case boolTag:
        return Value(payload == "1");
    default:
        return std::nullopt;
    }
}

void UserDefaults::store(const std::string& key, Value value)
{
    std::string bytes;
    if (auto* d = std::get_if<Data>(&value)) {
        bytes.reserve(d->size() + 1);
        bytes.push_back(dataTag);
        bytes.append(d->begin(), d->end());
    } else if (auto* i = std::get_if<std::int64_t>(&value))
        bytes = std::string(1, integerTag) + std::to_string(*i);
    else if (auto* s = std::get_if<std::string>(&value))
        bytes = std::string(1, stringTag) + *s;
    else
        bytes = std::string(1, boolTag) + (std::get<bool>(value) ? "1" : "0");
    std::lock_guard lock(mutex_);
    if (auto error = writeFileAtomically(fileFor(key), bytes))
        std::cerr << "UserDefaults: cannot write " << key << ": " << error.message() << "\n";
    cache_[key] = std::move(value);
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
    cache_[key] = std::nullopt;
}

std::optional<UserDefaults::Value> UserDefaults::object(const std::string& key) const
{
    std::lock_guard lock(mutex_);
    auto it = cache_.find(key);
    if (it == cache_.end())
        it = cache_.emplace(key, load(key)).first;
    return it->second;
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
}

} // namespace platform
