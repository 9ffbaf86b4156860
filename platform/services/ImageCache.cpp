/*
 * Caches images in two tiers: decoded images in memory, held under a cost limit with
 * least-recently-used eviction, and raw bytes on disk, one file per key, held under a size limit
 * by removing the least recently used files. Each memory_ entry holds an iterator into recency_, a
 * list with the most recent key in front, so both must change together under memoryMutex_. The
 * disk tier keeps a running total in diskUsage_: it is measured from the folder on the first
 * store, adjusted on each store and removal, and reset by each trim, all under diskMutex_.
 */
#include "platform/services/ImageCache.h"

#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/Settings.h"

#include <openssl/evp.h>

#include <algorithm>
#include <fstream>
#include <iostream>
#include <iterator>
#include <vector>

namespace platform {

namespace {
// Matches the names fileName makes (a SHA-256 digest in lowercase hex), so other files in the
// folder are neither measured nor trimmed.
bool isCacheFileName(const std::string& name)
{
    return name.size() == 64 && std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
    });
}
} // namespace

std::shared_ptr<ImageCache> ImageCache::shared()
{
    static auto cache = std::make_shared<ImageCache>(Settings::shared().cacheDirectory() / "images");
    return cache;
}

ImageCache::ImageCache(std::filesystem::path folder, std::size_t memoryCostLimit, std::uintmax_t diskLimit)
    : folder_(std::move(folder))
    , memoryCostLimit_(memoryCostLimit)
    , diskLimit_(diskLimit)
{
}

std::size_t ImageCache::cost(const UIImage& image)
{
    // Four bytes a pixel; a 1000 by 800 image costs 3,200,000. Widening before multiplying keeps
    // large sizes from overflowing int.
    return static_cast<std::size_t>(image.pixelWidth()) * static_cast<std::size_t>(image.pixelHeight()) * 4;
}

std::shared_ptr<UIImage> ImageCache::imageFromMemory(const std::string& key)
{
    std::lock_guard lock(memoryMutex_);
    auto it = memory_.find(key);
    if (it == memory_.end())
        return nullptr;
    // splice moves the key's node to the front without invalidating the iterator stored in the
    // entry.
    recency_.splice(recency_.begin(), recency_, it->second.recency);
    return it->second.image;
}

void ImageCache::storeInMemory(const std::string& key, std::shared_ptr<UIImage> image)
{
    if (!image)
        return;
    const std::size_t weight = cost(*image);
    std::lock_guard lock(memoryMutex_);
    // A key stored again first drops its old entry, so its cost and its recency are counted once.
    if (auto it = memory_.find(key); it != memory_.end()) {
        memoryCost_ -= it->second.cost;
        recency_.erase(it->second.recency);
        memory_.erase(it);
    }
    // An image heavier than the whole cache would only push everything else out and then go itself.
    if (weight > memoryCostLimit_)
        return;
    recency_.push_front(key);
    memory_[key] = Entry { std::move(image), weight, recency_.begin() };
    memoryCost_ += weight;
    evictFromMemory();
}

void ImageCache::evictFromMemory()
{
    // Takes from the back of recency_, the least recently used. The new image is at the front and
    // no heavier than the limit, so it is never evicted by its own store. The caller holds
    // memoryMutex_.
    while (memoryCost_ > memoryCostLimit_ && !recency_.empty()) {
        // Each key in recency_ has an entry in memory_, so find cannot return end here.
        auto it = memory_.find(recency_.back());
        memoryCost_ -= it->second.cost;
        memory_.erase(it);
        recency_.pop_back();
    }
}

void ImageCache::removeFromMemory(const std::string& key)
{
    std::lock_guard lock(memoryMutex_);
    auto it = memory_.find(key);
    if (it == memory_.end())
        return;
    memoryCost_ -= it->second.cost;
    recency_.erase(it->second.recency);
    memory_.erase(it);
}

void ImageCache::clearMemory()
{
    std::lock_guard lock(memoryMutex_);
    memory_.clear();
    recency_.clear();
    memoryCost_ = 0;
}

std::size_t ImageCache::memoryCost() const
{
    std::lock_guard lock(memoryMutex_);
    return memoryCost_;
}

std::string ImageCache::fileName(const std::string& key)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    // SHA-256 gives 32 bytes, so the name is 64 digits; each byte gives two, high half first, so
    // 0x3f becomes "3f".
    EVP_Digest(key.data(), key.size(), digest, &length, EVP_sha256(), nullptr);
    static const char hex[] = "0123456789abcdef";
    std::string name;
    name.reserve(length * 2);
    for (unsigned int i = 0; i < length; ++i) {
        name.push_back(hex[digest[i] >> 4]);
        name.push_back(hex[digest[i] & 15]);
    }
    return name;
}

std::optional<Data> ImageCache::dataFromDisk(const std::string& key)
{
    std::lock_guard lock(diskMutex_);
    const auto path = diskPath(key);
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    Data bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad())
        return std::nullopt;
    // Reading counts as use: trimming goes by the time of last use.
    std::error_code ignored;
    // Refreshing the write time makes a read count as use for trimDisk.
    std::filesystem::last_write_time(path, std::filesystem::file_time_type::clock::now(), ignored);
    return bytes;
}

std::error_code ImageCache::storeOnDisk(const std::string& key, const Data& bytes)
{
    std::lock_guard lock(diskMutex_);
    // The folder is measured only once, on the first store; later stores only adjust the total.
    if (!diskUsage_)
        diskUsage_ = measureDisk();
    const auto path = diskPath(key);
    std::error_code ignored;
    // With an error_code, file_size returns -1 cast to uintmax_t when the file is absent, so
    // previous is -1 for a new key.
    const auto previous = std::filesystem::file_size(path, ignored);
    const std::string_view view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (auto error = writeFileAtomically(path, view))
        return error;
    // The old size is subtracted only when a file was replaced; the min keeps the total from
    // wrapping below zero if it ran behind the folder.
    if (previous != static_cast<std::uintmax_t>(-1))
        *diskUsage_ -= std::min(*diskUsage_, previous);
    *diskUsage_ += bytes.size();
    if (*diskUsage_ > diskLimit_)
        trimDisk();
    return {};
}

void ImageCache::removeFromDisk(const std::string& key)
{
    std::lock_guard lock(diskMutex_);
    std::error_code ignored;
    const auto path = diskPath(key);
    const auto size = std::filesystem::file_size(path, ignored);
    if (std::filesystem::remove(path, ignored) && diskUsage_ && size != static_cast<std::uintmax_t>(-1))
        *diskUsage_ -= std::min(*diskUsage_, size);
}

std::uintmax_t ImageCache::measureDisk() const
{
    std::uintmax_t total = 0;
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder_, error), end; !error && it != end; it.increment(error)) {
        std::error_code ignored;
        if (isCacheFileName(it->path().filename().string()) && it->is_regular_file(ignored))
            total += it->file_size(ignored);
    }
    return total;
}

void ImageCache::trimDisk()
{
    struct File {
        std::filesystem::path path;
        std::filesystem::file_time_type used;
        std::uintmax_t size;
    };
    std::vector<File> files;
    std::uintmax_t total = 0;
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder_, error), end; !error && it != end; it.increment(error)) {
        std::error_code ignored;
        if (!isCacheFileName(it->path().filename().string()) || !it->is_regular_file(ignored))
            continue;
        // The write time serves as the time of last use.
        File file { it->path(), it->last_write_time(ignored), it->file_size(ignored) };
        total += file.size;
        files.push_back(std::move(file));
    }
    std::sort(files.begin(), files.end(), [](const File& a, const File& b) { return a.used < b.used; });
    // Trim to three quarters of the limit, so that the next few stores do not trim again at once.
    const std::uintmax_t target = diskLimit_ / 4 * 3;
    for (const auto& file : files) {
        if (total <= target)
            break;
        std::error_code ignored;
        // A file that cannot be removed stays counted in the total.
        if (std::filesystem::remove(file.path, ignored))
            total -= file.size;
    }
    // The scanned total replaces the running one, which corrects any drift it had.
    diskUsage_ = total;
}

} // namespace platform
