/*
 * Fills a buffer from a fixed file offset with repeated positioned reads, retrying the ones a
 * signal interrupted.
 */
#include "platform/foundation/FileRead.h"

#include <cerrno>
#include <unistd.h>

namespace platform {

bool readFully(int fd, void* into, std::size_t size, std::size_t offset)
{
    auto* cursor = static_cast<char*>(into);
    while (size > 0) {
        const ssize_t got = ::pread(fd, cursor, size, static_cast<off_t>(offset));
        if (got < 0 && errno == EINTR)
            continue;
        // Zero means the file ended early; a negative result other than EINTR is a failure.
        if (got <= 0)
            return false;
        cursor += got;
        offset += static_cast<std::size_t>(got);
        size -= static_cast<std::size_t>(got);
    }
    return true;
}

} // namespace platform
