#include "platform/foundation/FileManager.h"

#include "platform/foundation/Settings.h"

#include <algorithm>
#include <iostream>

namespace platform {

namespace {
// A folder that cannot be created is only logged, and the path is still returned.
std::filesystem::path ensureFolder(std::filesystem::path folder)
{
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error)
        std::cerr << "FileManager: cannot create " << folder << ": " << error.message() << "\n";
    return folder;
}
} // namespace

FileManager& FileManager::defaultManager()
{
    static FileManager manager;
    return manager;
}

std::filesystem::path FileManager::documentsDirectory() const
{
    return ensureFolder(Settings::shared().dataDirectory() / "Documents");
}

std::string FileManager::temporaryDirectory() const
{
    // The trailing slash lets callers append a file name directly.
    return ensureFolder(Settings::shared().cacheDirectory() / "tmp").string() + "/";
}

Expected<std::vector<std::string>, std::error_code> FileManager::contentsOfDirectory(
    const std::filesystem::path& folder) const
{
    std::error_code error;
    std::filesystem::directory_iterator it(folder, error);
    if (error)
        return unexpected(error);
    std::vector<std::string> names;
    // increment reports its error through the code, which is checked at the top of the next pass,
    // before dereferencing. An error part-way through discards the names already read.
    for (; it != std::filesystem::directory_iterator(); it.increment(error)) {
        if (error)
            return unexpected(error);
        names.push_back(it->path().filename().string());
    }
    // The names are sorted by their bytes, so the order does not depend on the order in which the
    // directory lists them.
    std::sort(names.begin(), names.end());
    return names;
}

std::error_code FileManager::removeItem(const std::filesystem::path& path) const
{
    std::error_code error;
    // symlink_status makes a link to a folder get removed as a link, leaving the target's contents
    // alone.
    auto status = std::filesystem::symlink_status(path, error);
    if (error)
        return error;
    if (status.type() == std::filesystem::file_type::directory)
        std::filesystem::remove_all(path, error);
    else
        std::filesystem::remove(path, error);
    return error;
}

std::error_code FileManager::createDirectory(const std::filesystem::path& path) const
{
    std::error_code error;
    std::filesystem::create_directories(path, error);
    return error;
}

bool FileManager::fileExists(const std::filesystem::path& path) const
{
    std::error_code error;
    // A dangling symlink counts as existing. An error reading the status gives a status of type
    // none, so the answer is false.
    return std::filesystem::exists(std::filesystem::symlink_status(path, error));
}

} // namespace platform
