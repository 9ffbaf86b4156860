#include "platform/foundation/Settings.h"

#include <cstdlib>
#include <fstream>

namespace platform {

namespace {
std::filesystem::path homeDirectory()
{
    const char* home = std::getenv("HOME");
    return home && *home ? std::filesystem::path(home) : std::filesystem::temp_directory_path();
}
} // namespace

Settings::Settings() { loadDefault(); }

Settings& Settings::shared()
{
    static Settings settings;
    return settings;
}

std::filesystem::path Settings::resourcesDirectory()
{
    if (const char* dir = std::getenv("QUORVI_RESOURCES"); dir && *dir)
        return dir;
    return QUORVI_RESOURCES_DIR;
}

bool Settings::loadFile(const std::filesystem::path& path)
{
    std::ifstream in(path);
    if (!in)
        return false;
    auto parsed = nlohmann::json::parse(in, nullptr, false);
    if (parsed.is_discarded() || !parsed.is_object())
        return false;
    std::lock_guard lock(mutex_);
    values_ = std::move(parsed);
    return true;
}

void Settings::loadDefault()
{
    if (const char* file = std::getenv("QUORVI_SETTINGS"); file && *file && loadFile(file))
        return;
    loadFile(resourcesDirectory() / "settings.json");
}

nlohmann::json Settings::value(const std::string& key) const
{
    std::lock_guard lock(mutex_);
    auto it = values_.find(key);
    return it == values_.end() ? nlohmann::json() : *it;
}

bool Settings::contains(const std::string& key) const
{
    std::lock_guard lock(mutex_);
    return values_.contains(key);
}

std::string Settings::string(const std::string& key, const std::string& fallback) const
{
    auto v = value(key);
    return v.is_string() ? v.get<std::string>() : fallback;
}

long long Settings::integer(const std::string& key, long long fallback) const
{
    auto v = value(key);
    return v.is_number_integer() ? v.get<long long>() : fallback;
}

double Settings::number(const std::string& key, double fallback) const
{
    auto v = value(key);
    return v.is_number() ? v.get<double>() : fallback;
}

bool Settings::boolean(const std::string& key, bool fallback) const
{
    auto v = value(key);
    return v.is_boolean() ? v.get<bool>() : fallback;
}

void Settings::set(const std::string& key, nlohmann::json value)
{
    std::lock_guard lock(mutex_);
    values_[key] = std::move(value);
}

void Settings::remove(const std::string& key)
{
    std::lock_guard lock(mutex_);
    values_.erase(key);
}

std::filesystem::path Settings::folderSetting(
    const std::string& key, const char* xdgVariable, const char* homeFallback) const
{
    if (auto explicitDir = string(key); !explicitDir.empty())
        return explicitDir;
    if (const char* xdg = std::getenv(xdgVariable); xdg && *xdg)
        return std::filesystem::path(xdg) / "quorvi";
    return homeDirectory() / homeFallback / "quorvi";
}

std::filesystem::path Settings::dataDirectory() const
{
    return folderSetting("dataDirectory", "XDG_DATA_HOME", ".local/share");
}

std::filesystem::path Settings::cacheDirectory() const
{
    return folderSetting("cacheDirectory", "XDG_CACHE_HOME", ".cache");
}

std::filesystem::path Settings::picturesDirectory() const
{
    if (auto explicitDir = string("picturesDirectory"); !explicitDir.empty())
        return explicitDir;
    if (const char* xdg = std::getenv("XDG_PICTURES_DIR"); xdg && *xdg)
        return std::filesystem::path(xdg) / "Quorvi";
    return homeDirectory() / "Pictures" / "Quorvi";
}

} // namespace platform
