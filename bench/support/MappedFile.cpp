#include "bench/support/MappedFile.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

// What a parser may read past the end, at least.
constexpr std::size_t readAhead = 64;

// The file is mapped over a slightly larger anonymous mapping, so the bytes after its end read as zeros
// instead of faulting, however the file's size falls on the pages.
std::unique_ptr<MappedFile> MappedFile::map(const std::filesystem::path& path, std::size_t offset)
{
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    struct stat info { };
    if (::fstat(fd, &info) != 0 || static_cast<std::size_t>(info.st_size) <= offset) {
        ::close(fd);
        return nullptr;
    }
    const auto fileSize = static_cast<std::size_t>(info.st_size);
    const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    const std::size_t total = (fileSize + readAhead + page - 1) / page * page;
    void* region = ::mmap(nullptr, total, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (region == MAP_FAILED) {
        ::close(fd);
        return nullptr;
    }
    void* file = ::mmap(region, fileSize, PROT_READ, MAP_PRIVATE | MAP_FIXED | MAP_POPULATE, fd, 0);
    ::close(fd);
    if (file == MAP_FAILED) {
        ::munmap(region, total);
        return nullptr;
    }
    std::unique_ptr<MappedFile> mapped(new MappedFile());
    mapped->mapping_ = region;
    mapped->mappingSize_ = total;
    mapped->data_ = static_cast<const std::uint8_t*>(region) + offset;
    mapped->size_ = fileSize - offset;
    return mapped;
}

MappedFile::~MappedFile() { ::munmap(mapping_, mappingSize_); }
