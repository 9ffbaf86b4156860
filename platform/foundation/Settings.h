#pragma once

#include "platform/foundation/Expected.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <mutex>
#include <optional>
#include <string>

namespace platform {

// The app's settings: one JSON document shipped as settings.json among the resources, which the app may
// replace with a file of the user's. Values that steer the backend, the folders and the platform's
// stand-ins are read from here, never written in code.
class Settings {
public:
    static Settings& shared();

    // Where the shipped resources are: the build tree's folder, unless the environment variable
    // `resourcesVariable` names another.
    static std::filesystem::path resourcesDirectory();
    // The variable that points the app at another resource folder, named after the executable in the
    // information of the build tree's bundle: "<EXECUTABLE>_RESOURCES", upper-case, with "_" for every
    // character that is no letter or digit. Without that information, after the running program.
    static std::string resourcesVariable();
    static std::string resourcesVariableFor(const std::string& executable);

    // Replaces every value with the document at `path`; false (and nothing changed) when it cannot be read.
    bool loadFile(const std::filesystem::path& path);
    // The same; on failure the reason, in words for the user ("no such file", "not valid JSON: ...").
    Expected<std::filesystem::path, std::string> load(const std::filesystem::path& path);
    // Reads the shipped file.
    void loadDefault();

    std::string string(const std::string& key, const std::string& fallback = "") const;
    long long integer(const std::string& key, long long fallback = 0) const;
    double number(const std::string& key, double fallback = 0) const;
    bool boolean(const std::string& key, bool fallback = false) const;
    nlohmann::json value(const std::string& key) const;
    bool contains(const std::string& key) const;

    // Tests and the launcher point single values elsewhere (ports, scratch folders).
    void set(const std::string& key, nlohmann::json value);
    void remove(const std::string& key);

    // A file or folder setting; a relative one is taken from the folder of the settings file it came from,
    // so the app finds the same place whatever its working folder. Empty when the setting is not a text.
    std::filesystem::path path(const std::string& key) const;
    // The folder relative paths are taken from (the loaded file's, absolute).
    std::filesystem::path baseDirectory() const;

    // Folders on the user's machine; each may be set explicitly, else follows the XDG base directories.
    // The app's own sub-folder is named from the main bundle's information ("CFBundleExecutable" for the
    // data and cache folders, "CFBundleDisplayName" for the pictures folder).
    std::filesystem::path dataDirectory() const;
    std::filesystem::path cacheDirectory() const;
    std::filesystem::path picturesDirectory() const;

private:
    Settings();
    std::filesystem::path folderSetting(
        const std::string& key, const char* xdgVariable, const char* homeFallback) const;

    mutable std::mutex mutex_;
    nlohmann::json values_ = nlohmann::json::object();
    std::filesystem::path baseDirectory_;
};

} // namespace platform
