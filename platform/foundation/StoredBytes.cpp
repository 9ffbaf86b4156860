#include "platform/foundation/StoredBytes.h"

#include "platform/foundation/FileRead.h"

#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <system_error>
#include <thread>
#include <unistd.h>

namespace platform {

namespace {
// What a parser may read past the end, at least.
constexpr std::size_t readAhead = 64;
constexpr std::size_t hugePage = std::size_t { 2 } << 20;
// A file that keeps changing while it is read is tried this many times in all.
constexpr int readAttempts = 3;
// From this size on a file is read by two threads.
constexpr std::size_t splitReadSize = std::size_t { 16 } << 20;

std::size_t roundedUp(std::size_t size, std::size_t unit) { return (size + unit - 1) / unit * unit; }

struct Region {
    void* start = nullptr;
    std::size_t size = 0;
};

// Fresh zeroed memory of the process's own for at least `size` bytes. A large one starts on a huge page
// and asks for huge pages: filled through 4 KiB pages, each page's first touch is a fault, and on some
// machines those faults cost many times the copy itself. Where the system gives no huge pages the advice is
// ignored and the pages are plain ones.
Region freshRegion(std::size_t size)
{
    const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    if (size < hugePage) {
        const std::size_t total = roundedUp(size, page);
        void* start = ::mmap(nullptr, total, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        return start == MAP_FAILED ? Region {} : Region { start, total };
    }
    // One huge page more than needed, so the region can begin on a huge page's boundary; the ends are trimmed.
    const std::size_t total = roundedUp(size, hugePage);
    void* raw = ::mmap(nullptr, total + hugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED)
        return {};
    const auto rawAt = reinterpret_cast<std::uintptr_t>(raw);
    const std::uintptr_t startAt = roundedUp(rawAt, hugePage);
    const std::size_t head = startAt - rawAt;
    if (head > 0)
        ::munmap(raw, head);
    ::munmap(reinterpret_cast<void*>(startAt + total), hugePage - head);
    void* start = reinterpret_cast<void*>(startAt);
    ::madvise(start, total, MADV_HUGEPAGE);
    return { start, total };
}

// Whether two looks at a file see the same file, unchanged: a write in place moves its modification time.
bool sameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size
        && a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec
        && a.st_ctim.tv_sec == b.st_ctim.tv_sec && a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
}

// Reads exactly `size` bytes at `offset`, and finds the file's end right after them. A large file is read
// in two halves at once: the copy out of the file system's pages, and the faults of the fresh pages, are
// most of a large read, and a second processor halves them.
bool readWhole(int fd, std::uint8_t* into, std::size_t size, std::size_t offset)
{
    const std::size_t half = size >= splitReadSize ? size / 2 / hugePage * hugePage : size;
    bool secondHalf = true;
    std::thread second;
    if (half < size) {
        try {
            second = std::thread([&] { secondHalf = readFully(fd, into + half, size - half, offset + half); });
        } catch (const std::system_error&) {
            secondHalf = readFully(fd, into + half, size - half, offset + half); // no thread to be had
        }
    }
    const bool firstHalf = readFully(fd, into, half, offset);
    if (second.joinable())
        second.join();
    std::uint8_t beyond = 0;
    ssize_t more = 0;
    do
        more = ::pread(fd, &beyond, 1, static_cast<off_t>(offset + size));
    while (more < 0 && errno == EINTR);
    return firstHalf && secondHalf && more == 0;
}

enum class Attempt { read, failed, changed };

// One read of the file into a fresh region; `changed` when the file did not hold still meanwhile.
Attempt readOnce(int fd, std::size_t offset, Region& region, std::size_t& size)
{
    struct stat before {
    }, after {};
    if (::fstat(fd, &before) != 0 || static_cast<std::size_t>(before.st_size) <= offset)
        return Attempt::failed;
    size = static_cast<std::size_t>(before.st_size) - offset;
    region = freshRegion(size + readAhead);
    if (!region.start)
        return Attempt::failed;
    const bool whole = readWhole(fd, static_cast<std::uint8_t*>(region.start), size, offset);
    const bool heldStill = ::fstat(fd, &after) == 0 && sameFile(before, after);
    if (whole && heldStill)
        return Attempt::read;
    ::munmap(region.start, region.size);
    region = {};
    return heldStill ? Attempt::failed : Attempt::changed;
}
} // namespace

StoredBytes::StoredBytes(std::shared_ptr<const void> owner, const Data& data)
    : owner_(std::move(owner))
    , data_(data.data())
    , size_(data.size())
    , room_(data.capacity() - data.size())
{
}

std::shared_ptr<const StoredBytes> StoredBytes::readFile(const std::filesystem::path& path, std::size_t offset)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    auto bytes = readFile(fd, offset);
    ::close(fd);
    return bytes;
}

std::shared_ptr<const StoredBytes> StoredBytes::readFile(int fd, std::size_t offset)
{
    Region region;
    std::size_t size = 0;
    Attempt attempt = Attempt::changed;
    for (int i = 0; i < readAttempts && attempt == Attempt::changed; ++i)
        attempt = readOnce(fd, offset, region, size);
    if (attempt != Attempt::read)
        return nullptr;
    // What readers make of the bytes shares them: nothing may write to them any more.
    ::mprotect(region.start, region.size, PROT_READ);
    std::shared_ptr<StoredBytes> bytes(new StoredBytes());
    bytes->region_ = region.start;
    bytes->regionSize_ = region.size;
    bytes->data_ = static_cast<const std::uint8_t*>(region.start);
    bytes->size_ = size;
    bytes->room_ = region.size - size;
    return bytes;
}

StoredBytes::~StoredBytes()
{
    if (region_)
        ::munmap(region_, regionSize_);
}

} // namespace platform
