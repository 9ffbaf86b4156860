#include "platform/foundation/HTTPTypes.h"

#include "platform/foundation/AtomicFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

HTTPBody::HTTPBody(std::string bytes)
    : bytes_(std::move(bytes))
{
}

Expected<HTTPBody, HTTPError> HTTPBody::mapFile(const std::filesystem::path& path)
{
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return unexpected(HTTPError { HTTPError::Kind::transport, 0, errno, std::strerror(errno) });
    struct stat info { };
    if (::fstat(fd, &info) != 0) {
        int error = errno;
        ::close(fd);
        return unexpected(HTTPError { HTTPError::Kind::transport, 0, error, std::strerror(error) });
    }
    HTTPBody body;
    if (info.st_size > 0) {
        void* mapped = ::mmap(nullptr, static_cast<std::size_t>(info.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
        if (mapped == MAP_FAILED) {
            int error = errno;
            ::close(fd);
            return unexpected(HTTPError { HTTPError::Kind::transport, 0, error, std::strerror(error) });
        }
        body.mapped_ = mapped;
        body.mappedSize_ = static_cast<std::size_t>(info.st_size);
    }
    ::close(fd);
    // The name stays while the body lives, so the bytes can be linked elsewhere instead of copied.
    body.spoolFile_ = path;
    return body;
}

HTTPBody::~HTTPBody() { release(); }

void HTTPBody::release()
{
    if (mapped_)
        ::munmap(mapped_, mappedSize_);
    mapped_ = nullptr;
    mappedSize_ = 0;
    if (!spoolFile_.empty())
        ::unlink(spoolFile_.c_str());
    spoolFile_.clear();
}

std::error_code HTTPBody::writeToFile(const std::filesystem::path& path) const
{
    if (spoolFile_.empty())
        return writeFileAtomically(path, view());
    std::error_code error;
    auto temp = temporarySibling(path, error);
    if (error)
        return error;
    if (::link(spoolFile_.c_str(), temp.c_str()) != 0) {
        // Another file system (or one without hard links): copy the bytes instead.
        return writeFileAtomically(path, view());
    }
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        std::error_code renameError(errno, std::generic_category());
        ::unlink(temp.c_str());
        return renameError;
    }
    return {};
}

HTTPBody::HTTPBody(HTTPBody&& other) noexcept
    : bytes_(std::move(other.bytes_))
    , mapped_(other.mapped_)
    , mappedSize_(other.mappedSize_)
    , spoolFile_(std::move(other.spoolFile_))
{
    other.mapped_ = nullptr;
    other.mappedSize_ = 0;
    other.spoolFile_.clear();
}

HTTPBody& HTTPBody::operator=(HTTPBody&& other) noexcept
{
    if (this != &other) {
        release();
        bytes_ = std::move(other.bytes_);
        mapped_ = other.mapped_;
        mappedSize_ = other.mappedSize_;
        spoolFile_ = std::move(other.spoolFile_);
        other.mapped_ = nullptr;
        other.mappedSize_ = 0;
        other.spoolFile_.clear();
    }
    return *this;
}

} // namespace platform
