/*
 * Keeps a mutex-guarded map from plain file names to file paths, filled by registerFolder or
 * registerFile and shrunk by unregister. find looks a name up and measures the file afresh each
 * time. Every name passes isValidName before it enters the map. contentTypeFor maps an extension
 * to a MIME type without regard to case; its fallback, application/octet-stream, marks a file as
 * not media, and registerFolder uses that to skip such files. The lock covers only the map; file
 * system calls in find run outside it.
 */
#include "devbackend/MediaStore.h"

#include <algorithm>

namespace devbackend {

namespace {
// Goes through unsigned char so bytes above 127 never reach std::tolower as negative values;
// ".JPG" becomes ".jpg".
std::string lowercased(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}
} // namespace

bool MediaStore::isValidName(const std::string& name)
{
    // A name has 1 to 128 characters and no leading dot, which rules out ".", ".." and names such
    // as ".env".
    if (name.empty() || name.size() > 128 || name.front() == '.')
        return false;
    // Only ASCII letters, digits, '.', '-' and '_' pass, so a slash or backslash never gets in:
    // "a/b.mp4" is refused.
    return std::all_of(name.begin(), name.end(), [](unsigned char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-'
            || c == '_';
    });
}

std::string MediaStore::contentTypeFor(const std::filesystem::path& path)
{
    static const std::map<std::string, std::string> types = {
        { ".jpg", "image/jpeg" },
        { ".jpeg", "image/jpeg" },
        { ".png", "image/png" },
        { ".webp", "image/webp" },
        { ".gif", "image/gif" },
        { ".mp4", "video/mp4" },
        { ".mov", "video/quicktime" },
        { ".m4a", "audio/mp4" },
    };
    // extension() keeps the dot and only the last suffix, so "clip.final.MOV" gives ".MOV", which
    // is lowercased to ".mov" and answered as video/quicktime. A file without an extension finds
    // no entry.
    auto it = types.find(lowercased(path.extension().string()));
    return it == types.end() ? "application/octet-stream" : it->second;
}

void MediaStore::registerFolder(const std::filesystem::path& folder)
{
    std::error_code error;
    // With the error_code overload, a missing or unreadable folder yields an empty range, so
    // nothing is registered. Files whose names isValidName rejects are skipped without notice.
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        auto name = entry.path().filename().string();
        if (entry.is_regular_file(error) && contentTypeFor(entry.path()) != "application/octet-stream")
            registerFile(name, entry.path());
    }
}

bool MediaStore::registerFile(const std::string& name, const std::filesystem::path& path)
{
    std::error_code error;
    if (!isValidName(name) || !std::filesystem::is_regular_file(path, error))
        return false;
    std::lock_guard lock(mutex_);
    // operator[] overwrites, so registering a name again points it at the new path.
    files_[name] = path;
    return true;
}

void MediaStore::unregister(const std::string& name)
{
    std::lock_guard lock(mutex_);
    files_.erase(name);
}

std::optional<MediaStore::File> MediaStore::find(const std::string& name) const
{
    std::filesystem::path path;
    {
        std::lock_guard lock(mutex_);
        auto it = files_.find(name);
        if (it == files_.end())
            return std::nullopt;
        // The path is copied out so the lock is released before the slower file system call below.
        path = it->second;
    }
    std::error_code error;
    auto size = std::filesystem::file_size(path, error);
    // A file removed after registration gives no result here but stays registered until
    // unregister.
    if (error)
        return std::nullopt;
    return File { path, contentTypeFor(path), size };
}

std::vector<std::string> MediaStore::names() const
{
    std::lock_guard lock(mutex_);
    std::vector<std::string> names;
    // std::map iterates in key order, so the names come out sorted by byte value.
    for (const auto& entry : files_)
        names.push_back(entry.first);
    return names;
}

} // namespace devbackend
