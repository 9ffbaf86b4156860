/*
 * Holds the app's settings as one JSON object behind a mutex. The object is filled at construction
 * from settings.json in the resources folder, and load can replace it later. The resources folder
 * comes from an environment variable whose name is derived from the build tree's bundle
 * information, or else the compile-time folder. The typed getters all read through value() and
 * return their fallback when the key is missing or holds another JSON type. Relative path settings
 * are taken against the folder of the last loaded file. The user folders go from an explicit
 * setting, to an XDG variable, to the home folder, each with the app's sub-folder appended.
 */
#include "platform/foundation/Settings.h"

#include "platform/foundation/Bundle.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <fstream>

namespace platform {

namespace {
// HOME when it is set and non-empty, else the system's temporary folder, so the folder settings
// always get an absolute base.
std::filesystem::path homeDirectory()
{
    const char* home = std::getenv("HOME");
    return home && *home ? std::filesystem::path(home) : std::filesystem::temp_directory_path();
}

// The app's folder name from the main bundle's information: the key asked for, else the bundle's name.
// Only a plain name may become a folder.
std::string appFolderName(const char* key)
{
    const auto& bundle = Bundle::main();
    // Tries the requested key first, then CFBundleName. A name that is empty, "." or "..", or that
    // holds '/', would collapse into or climb out of the parent folder once appended, so it is
    // skipped.
    for (auto name : { bundle.infoString(key), bundle.infoString("CFBundleName") }) {
        if (name && !name->empty() && *name != "." && *name != ".." && name->find('/') == std::string::npos)
            return *name;
    }
    // Used when neither key gives a usable name.
    return "app";
}
} // namespace

// A failed default load leaves values_ as the empty object and baseDirectory_ empty, so every
// getter returns its fallback.
Settings::Settings() { loadDefault(); }

Settings& Settings::shared()
{
    // A function-local static is built once, on the first call, and C++ makes that first
    // construction thread-safe.
    static Settings settings;
    return settings;
}

std::string Settings::resourcesVariableFor(const std::string& executable)
{
    std::string variable;
    // Each byte that isalnum rejects becomes '_', so "my-app" gives "MY_APP_RESOURCES".
    for (unsigned char c : executable)
        variable += std::isalnum(c) ? static_cast<char>(std::toupper(c)) : '_';
    return variable + "_RESOURCES";
}

std::string Settings::resourcesVariable()
{
    // The main bundle cannot name it: where that bundle is depends on the variable.
    const Bundle built(QUORVI_RESOURCES_DIR);
    // The executable name wins over the bundle name, and a missing or empty entry falls through to
    // the next.
    for (auto name : { built.infoString("CFBundleExecutable"), built.infoString("CFBundleName") })
        if (name && !name->empty())
            return resourcesVariableFor(*name);
    // program_invocation_short_name is glibc's name of the running program without its
    // directories.
    return resourcesVariableFor(program_invocation_short_name);
}

std::filesystem::path Settings::resourcesDirectory()
{
    // The variable's name is worked out once per process, but its value is read from the
    // environment on every call.
    static const std::string variable = resourcesVariable();
    if (const char* dir = std::getenv(variable.c_str()); dir && *dir)
        return dir;
    return QUORVI_RESOURCES_DIR;
}

// Same as load, with the reason dropped.
bool Settings::loadFile(const std::filesystem::path& path) { return load(path).hasValue(); }

Expected<std::filesystem::path, std::string> Settings::load(const std::filesystem::path& path)
{
    std::error_code error;
    // Made absolute first, so baseDirectory_ is absolute and path() results do not move if the
    // working folder changes later.
    auto absolute = std::filesystem::absolute(path, error);
    if (error)
        return unexpected(error.message());
    if (std::filesystem::is_directory(absolute, error))
        return unexpected(std::string("a folder, not a file"));
    std::ifstream in(absolute);
    if (!in)
        return unexpected(std::string(std::filesystem::exists(absolute, error) ? "cannot be opened" : "no such file"));
    nlohmann::json parsed;
    try {
        // parse throws on malformed input; the catch turns that into the returned reason and
        // leaves the current values untouched.
        parsed = nlohmann::json::parse(in);
    } catch (const nlohmann::json::exception& failure) {
        return unexpected("not valid JSON (" + std::string(failure.what()) + ")");
    }
    // values_ must stay an object, because find, contains, erase and operator[] by key all rely on
    // that.
    if (!parsed.is_object())
        return unexpected(std::string("not a JSON object"));
    // Parsing happens before the lock, so readers are not held up by file input, and the values
    // and base folder change together.
    std::lock_guard lock(mutex_);
    values_ = std::move(parsed);
    baseDirectory_ = absolute.parent_path();
    return absolute;
}

// A failure here is ignored, and whatever was loaded before stays.
void Settings::loadDefault() { loadFile(resourcesDirectory() / "settings.json"); }

nlohmann::json Settings::value(const std::string& key) const
{
    std::lock_guard lock(mutex_);
    auto it = values_.find(key);
    // A missing key gives JSON null; a copy is returned, so the caller holds nothing inside
    // values_ once the lock is released.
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
    // Only integer JSON numbers count; 3.0 is a float and gives the fallback.
    return v.is_number_integer() ? v.get<long long>() : fallback;
}

double Settings::number(const std::string& key, double fallback) const
{
    auto v = value(key);
    // Integers are accepted too and converted to double.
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
    // operator[] inserts a missing key or overwrites an existing one.
    values_[key] = std::move(value);
}

void Settings::remove(const std::string& key)
{
    std::lock_guard lock(mutex_);
    values_.erase(key);
}

std::filesystem::path Settings::baseDirectory() const
{
    std::lock_guard lock(mutex_);
    return baseDirectory_;
}

std::filesystem::path Settings::path(const std::string& key) const
{
    // A missing or non-string setting gives "", which is returned unchanged as an empty path.
    std::filesystem::path value = string(key);
    if (value.empty() || value.is_absolute())
        return value;
    auto base = baseDirectory();
    std::error_code ignored;
    // With base "/opt/res" and value "cache" this gives "/opt/res/cache". With no file loaded, the
    // path is taken against the working folder, and an error there yields an empty path.
    return base.empty() ? std::filesystem::absolute(value, ignored) : base / value;
}

std::filesystem::path Settings::folderSetting(
    const std::string& key, const char* xdgVariable, const char* homeFallback) const
{
    // An explicit setting wins outright and gets no app sub-folder.
    if (auto explicitDir = path(key); !explicitDir.empty())
        return explicitDir;
    const std::string name = appFolderName("CFBundleExecutable");
    // With XDG_DATA_HOME=/x and the name "viewer" this gives "/x/viewer"; otherwise it is
    // "$HOME/.local/share/viewer".
    if (const char* xdg = std::getenv(xdgVariable); xdg && *xdg)
        return std::filesystem::path(xdg) / name;
    return homeDirectory() / homeFallback / name;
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
    if (auto explicitDir = path("picturesDirectory"); !explicitDir.empty())
        return explicitDir;
    // This is like folderSetting except for the bundle key that names the sub-folder and the
    // "Pictures" fallback.
    const std::string name = appFolderName("CFBundleDisplayName");
    if (const char* xdg = std::getenv("XDG_PICTURES_DIR"); xdg && *xdg)
        return std::filesystem::path(xdg) / name;
    return homeDirectory() / "Pictures" / name;
}

} // namespace platform
