#include "platform/foundation/HTTPTypes.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

HTTPBody::HTTPBody(std::string bytes) : bytes_(std::move(bytes)) {}

Expected<HTTPBody, HTTPError> HTTPBody::mapFile(const std::filesystem::path& path)
{
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return unexpected(HTTPError{HTTPError::Kind::transport, 0, errno, std::strerror(errno)});
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        int error = errno;
        ::close(fd);
        return unexpected(HTTPError{HTTPError::Kind::transport, 0, error, std::strerror(error)});
    }
    HTTPBody body;
    if (info.st_size > 0) {
        void* mapped = ::mmap(nullptr, static_cast<std::size_t>(info.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
        if (mapped == MAP_FAILED) {
            int error = errno;
            ::close(fd);
            return unexpected(HTTPError{HTTPError::Kind::transport, 0, error, std::strerror(error)});
        }
        body.mapped_ = mapped;
        body.mappedSize_ = static_cast<std::size_t>(info.st_size);
    }
    ::close(fd);
    // The mapping keeps the bytes readable; the spool file's name is not needed any more.
    ::unlink(path.c_str());
    return body;
}

HTTPBody::~HTTPBody() { release(); }

void HTTPBody::release()
{
    if (mapped_)
        ::munmap(mapped_, mappedSize_);
    mapped_ = nullptr;
    mappedSize_ = 0;
}

HTTPBody::HTTPBody(HTTPBody&& other) noexcept
    : bytes_(std::move(other.bytes_)), mapped_(other.mapped_), mappedSize_(other.mappedSize_)
{
    other.mapped_ = nullptr;
    other.mappedSize_ = 0;
}

HTTPBody& HTTPBody::operator=(HTTPBody&& other) noexcept
{
    if (this != &other) {
        release();
        bytes_ = std::move(other.bytes_);
        mapped_ = other.mapped_;
        mappedSize_ = other.mappedSize_;
        other.mapped_ = nullptr;
        other.mappedSize_ = 0;
    }
    return *this;
}

} // namespace platform
