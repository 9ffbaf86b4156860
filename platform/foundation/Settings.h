#pragma once

#include <nlohmann/json.hpp>

#include <filesystem>
#include <mutex>
#include <optional>
#include <string>

namespace platform {

// The app's settings: one JSON document shipped as resources/settings.json, which the environment
// variable QUORVI_SETTINGS (or the --settings option) replaces with a file of the user's. Values that
// steer the backend, the folders and the platform's stand-ins are read from here, never written in code.
class Settings {
public:
    static Settings& shared();

    // Where the shipped resources are (QUORVI_RESOURCES overrides the build tree's folder).
    static std::filesystem::path resourcesDirectory();

    // Replaces every value with the document at `path`; false (and nothing changed) when it cannot be read.
    bool loadFile(const std::filesystem::path& path);
    // Reads the shipped file, or the one QUORVI_SETTINGS names.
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

    // Folders on the user's machine; each may be set explicitly, else follows the XDG base directories.
    std::filesystem::path dataDirectory() const;
    std::filesystem::path cacheDirectory() const;
    std::filesystem::path picturesDirectory() const;

private:
    Settings();
    std::filesystem::path folderSetting(
        const std::string& key, const char* xdgVariable, const char* homeFallback) const;

    mutable std::mutex mutex_;
    nlohmann::json values_ = nlohmann::json::object();
};

} // namespace platform
