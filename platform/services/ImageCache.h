#pragma once

#include "platform/foundation/Data.h"
#include "platform/ui/UIImage.h"

#include <cstdint>
#include <filesystem>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>
#include <unordered_map>

namespace platform {

// Downloaded images, in two tiers. In memory: decoded images, bounded by their pixel cost, the least
// recently used dropped first. On disk: the bytes as they were downloaded, one file per key in `folder`,
// named by the SHA-256 of the key, so no part of a server's address ever becomes part of a path; files are
// written atomically and the folder is trimmed, least recently used first, when it grows past its limit.
// Any thread may call it; the disk calls block, so the downloader makes them on its own thread.
class ImageCache {
public:
    static constexpr std::size_t defaultMemoryCostLimit = 64 * 1024 * 1024;
    static constexpr std::uintmax_t defaultDiskLimit = 256 * 1024 * 1024;

    // The app's cache, in Settings::cacheDirectory()/images (read when first asked for).
    static std::shared_ptr<ImageCache> shared();

    explicit ImageCache(std::filesystem::path folder, std::size_t memoryCostLimit = defaultMemoryCostLimit,
        std::uintmax_t diskLimit = defaultDiskLimit);

    // Memory.
    std::shared_ptr<UIImage> imageFromMemory(const std::string& key);
    void storeInMemory(const std::string& key, std::shared_ptr<UIImage> image);
    void removeFromMemory(const std::string& key);
    void clearMemory();
    std::size_t memoryCost() const;
    std::size_t memoryCostLimit() const { return memoryCostLimit_; }
    // What an image weighs in memory: its pixel bytes.
    static std::size_t cost(const UIImage& image);

    // Disk.
    std::optional<Data> dataFromDisk(const std::string& key);
    std::error_code storeOnDisk(const std::string& key, const Data& bytes);
    void removeFromDisk(const std::string& key);
    std::filesystem::path diskPath(const std::string& key) const { return folder_ / fileName(key); }
    const std::filesystem::path& folder() const { return folder_; }
    // The file name of a key: 64 lower-case hexadecimal digits.
    static std::string fileName(const std::string& key);

private:
    struct Entry {
        std::shared_ptr<UIImage> image;
        std::size_t cost = 0;
        std::list<std::string>::iterator recency;
    };
    void evictFromMemory(); // caller holds memoryMutex_
    void trimDisk(); // caller holds diskMutex_
    std::uintmax_t measureDisk() const;

    const std::filesystem::path folder_;
    const std::size_t memoryCostLimit_;
    const std::uintmax_t diskLimit_;

    mutable std::mutex memoryMutex_;
    std::unordered_map<std::string, Entry> memory_;
    std::list<std::string> recency_; // most recently used first
    std::size_t memoryCost_ = 0;

    std::mutex diskMutex_;
    std::optional<std::uintmax_t> diskUsage_; // measured at the first store
};

} // namespace platform
