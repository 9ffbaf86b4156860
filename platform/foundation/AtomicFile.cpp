#include "platform/foundation/AtomicFile.h"

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace platform {

std::filesystem::path temporarySibling(const std::filesystem::path& path, std::error_code& error)
{
    error.clear();
    if (path.has_parent_path())
        std::filesystem::create_directories(path.parent_path(), error);
    if (error)
        return {};
    static std::atomic<unsigned> counter { 0 };
    auto temp = path;
    temp += ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
    return temp;
}

std::error_code writeFileAtomically(const std::filesystem::path& path, std::string_view bytes)
{
    std::error_code error;
    auto temp = temporarySibling(path, error);
    if (error)
        return error;
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return { errno, std::generic_category() };
    const char* cursor = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        ssize_t written = ::write(fd, cursor, left);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            std::error_code writeError(errno, std::generic_category());
            ::close(fd);
            ::unlink(temp.c_str());
            return writeError;
        }
        cursor += written;
        left -= static_cast<std::size_t>(written);
    }
    if (::fsync(fd) != 0 || ::close(fd) != 0) {
        std::error_code syncError(errno, std::generic_category());
        ::unlink(temp.c_str());
        return syncError;
    }
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        std::error_code renameError(errno, std::generic_category());
        ::unlink(temp.c_str());
        return renameError;
    }
    return {};
}

} // namespace platform
