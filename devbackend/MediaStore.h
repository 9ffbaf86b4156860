#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace devbackend {

// The files served at /media/<name>. A request's name is only ever a key of this table, never part of a
// path, so nothing outside the registered files can be reached.
class MediaStore {
public:
    struct File {
        std::filesystem::path path;
        std::string contentType;
        std::uintmax_t size = 0;
    };

    // Registers the media files (pictures, videos) of a folder under their file names.
    void registerFolder(const std::filesystem::path& folder);
    // False for a name that is not a plain file name ("a-b_c.mp4") or a path that is no readable file.
    bool registerFile(const std::string& name, const std::filesystem::path& path);
    void unregister(const std::string& name);

    // The file with its size as it is now; absent for an unknown name or a file that has gone.
    std::optional<File> find(const std::string& name) const;
    std::vector<std::string> names() const;

    static bool isValidName(const std::string& name);
    static std::string contentTypeFor(const std::filesystem::path& path);

private:
    mutable std::mutex mutex_;
    std::map<std::string, std::filesystem::path> files_;
};

} // namespace devbackend
