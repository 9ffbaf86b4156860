#pragma once

#include "platform/foundation/Expected.h"

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace platform {

// The app's folders and the few file operations the app makes. The Documents folder lives under the
// user's data directory, the temporary folder under the cache directory (both from Settings, so tests
// point them at scratch folders); each is created when first asked for.
class FileManager {
public:
    static FileManager& defaultManager();

    // ".../Documents", without a trailing separator.
    std::filesystem::path documentsDirectory() const;
    // The app's temporary folder as text, ending with a separator (".../tmp/").
    std::string temporaryDirectory() const;

    // The names in a folder (no "." or ".."), sorted, or the reason the folder cannot be listed.
    Expected<std::vector<std::string>, std::error_code> contentsOfDirectory(const std::filesystem::path& folder) const;
    // Removes a file, or a folder with everything in it. A missing item is an error, as on the platform.
    std::error_code removeItem(const std::filesystem::path& path) const;
    std::error_code createDirectory(const std::filesystem::path& path) const;
    bool fileExists(const std::filesystem::path& path) const;
};

} // namespace platform
