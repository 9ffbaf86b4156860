/*
 * Implements the answer body: bytes in memory, or a spool file the body owns and unlinks when
 * released. spooledFile records the file's size when the body takes it. writeToFile hard-links the
 * spool into place under a temporary sibling name and renames it; when the link fails it falls
 * back to copySpoolTo, which streams the spool through writeFileAtomically and rejects a file
 * whose length changed. Moves hand the spool name over, so the moved-from body unlinks nothing.
 */
#include "platform/foundation/HTTPTypes.h"

#include "platform/foundation/AtomicFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace platform {

HTTPBody::HTTPBody(std::string bytes)
    : bytes_(std::move(bytes))
{
}

Expected<HTTPBody, HTTPError> HTTPBody::spooledFile(const std::filesystem::path& path)
{
    struct stat info { };
    if (::stat(path.c_str(), &info) != 0)
        return unexpected(HTTPError { HTTPError::Kind::transport, 0, errno, std::strerror(errno) });
    HTTPBody body;
    // The size is taken here, at hand-over; copySpoolTo later compares the bytes it reads against
    // it.
    body.spooledSize_ = static_cast<std::size_t>(info.st_size);
    // The name stays while the body lives, so the bytes can be linked elsewhere instead of copied.
    body.spoolFile_ = path;
    return body;
}

HTTPBody::~HTTPBody() { release(); }

void HTTPBody::release()
{
    if (!spoolFile_.empty())
        ::unlink(spoolFile_.c_str());
    // Clearing the name makes a later release, such as the destructor's after a move-assign,
    // remove nothing.
    spoolFile_.clear();
    spooledSize_ = 0;
}

std::error_code HTTPBody::copySpoolTo(const std::filesystem::path& path) const
{
    const int fd = ::open(spoolFile_.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return { errno, std::generic_category() };
    std::error_code readError;
    const auto error = writeFileAtomically(path, [&](const FileByteSink& sink) {
        // One 1 MiB buffer (1 << 20 bytes) per copy.
        std::vector<char> buffer(std::size_t { 1 } << 20);
        std::size_t copied = 0;
        for (;;) {
            const ssize_t got = ::read(fd, buffer.data(), buffer.size());
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0)
                readError.assign(errno, std::generic_category());
            if (got <= 0)
                break;
            copied += static_cast<std::size_t>(got);
            // A refused chunk stops the copy at once, with the writer reporting failure.
            if (!sink({ buffer.data(), static_cast<std::size_t>(got) }))
                return false;
        }
        // A spool that something else shortened or lengthened since the transfer is not the answer.
        return !readError && copied == spooledSize_;
    });
    ::close(fd);
    // A read error is reported in place of the atomic write's own result.
    return readError ? readError : error;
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
        return copySpoolTo(path);
    }
    // The rename replaces the target in one step; on failure the temporary link is removed and the
    // spool itself stays.
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        std::error_code renameError(errno, std::generic_category());
        ::unlink(temp.c_str());
        return renameError;
    }
    return {};
}

HTTPBody::HTTPBody(HTTPBody&& other) noexcept
    : bytes_(std::move(other.bytes_))
    , spooledSize_(other.spooledSize_)
    , spoolFile_(std::move(other.spoolFile_))
{
    // Clearing the source's name keeps its destructor from unlinking the spool this body now owns.
    other.spooledSize_ = 0;
    other.spoolFile_.clear();
}

HTTPBody& HTTPBody::operator=(HTTPBody&& other) noexcept
{
    if (this != &other) {
        release();
        bytes_ = std::move(other.bytes_);
        spooledSize_ = other.spooledSize_;
        spoolFile_ = std::move(other.spoolFile_);
        other.spooledSize_ = 0;
        other.spoolFile_.clear();
    }
    return *this;
}

} // namespace platform
