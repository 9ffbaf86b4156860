/*
 * Keeps the folders searched for scene files and a process-wide cache of parsed files. Added roots
 * go to the front, and roots() appends the bundle's resource path to a copy, so it is always
 * searched last. locate walks the roots in that order and returns the first regular file found.
 * read parses a file once and hands out the cached document afterwards. The root list and the
 * cache each have their own mutex.
 */
#include "platform/ui/SceneResources.h"

#include "platform/foundation/Bundle.h"

#include <fstream>
#include <map>
#include <mutex>

namespace platform {

namespace {
std::mutex mutex;
std::vector<std::filesystem::path>& extraRoots()
{
    static std::vector<std::filesystem::path> roots;
    return roots;
}
} // namespace

std::vector<std::filesystem::path> SceneResources::roots()
{
    std::lock_guard lock(mutex);
    // A copy, so callers get a snapshot and the bundle path is added only to that copy.
    auto all = extraRoots();
    all.push_back(Bundle::main().resourcePath());
    return all;
}

void SceneResources::addRoot(const std::filesystem::path& root)
{
    std::lock_guard lock(mutex);
    // Inserting at the front: addRoot(A) then addRoot(B) searches B, then A, then the app's
    // resources.
    extraRoots().insert(extraRoots().begin(), root);
}

void SceneResources::resetRoots()
{
    std::lock_guard lock(mutex);
    extraRoots().clear();
}

std::optional<std::filesystem::path> SceneResources::locate(const std::string& kind, const std::string& name)
{
    // Names come from code and scene files, never from outside; still, they name a file and nothing else.
    if (name.empty() || name.find('/') != std::string::npos || name.find("..") != std::string::npos)
        return std::nullopt;
    // roots() takes the lock itself, so none is held here; an unreadable path counts as absent
    // through the error_code.
    for (auto& root : roots()) {
        auto path = root / kind / (name + ".json");
        std::error_code ec;
        if (std::filesystem::is_regular_file(path, ec))
            return path;
    }
    return std::nullopt;
}

} // namespace platform

namespace platform {

std::shared_ptr<const nlohmann::json> SceneResources::read(const std::filesystem::path& path, std::string& error)
{
    static std::mutex cacheMutex;
    static std::map<std::filesystem::path, std::shared_ptr<const nlohmann::json>> cache;
    std::lock_guard lock(cacheMutex);
    // Nothing here removes cache entries, so later changes to a file already read are not seen;
    // failures are not cached and are retried on the next read.
    if (auto it = cache.find(path); it != cache.end())
        return it->second;
    std::ifstream in(path);
    if (!in) {
        error = path.filename().string() + ": cannot be read";
        return nullptr;
    }
    // With exceptions off, a parse error yields a discarded value instead of throwing; a top-level
    // array or scalar is rejected as well.
    auto document = nlohmann::json::parse(in, nullptr, false);
    if (document.is_discarded() || !document.is_object()) {
        error = path.filename().string() + ": not a JSON object";
        return nullptr;
    }
    // Stored as const and shared, so every caller reads the same parsed document.
    auto shared = std::make_shared<const nlohmann::json>(std::move(document));
    cache[path] = shared;
    return shared;
}

} // namespace platform
