/*
 * Replaces a file's content through a temporary sibling. Bytes are written fully, synced, renamed
 * over the target, and then the folder is synced. On failure at any step, the temporary file is
 * removed and the target is left as it was.
 */
#include "platform/foundation/AtomicFile.h"

#include "platform/foundation/TemporaryName.h"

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
    // When `create_directories` fails, the empty path is returned with `error` set, as callers
    // expect.
    if (error)
        return {};
    // The writer's token in the name tells a start whether the file is a dead process's leftover.
    auto temp = path;
    temp.replace_filename(TemporaryName::atomicWrite.make(path.filename().string()));
    return temp;
}

std::error_code writeFileAtomically(const std::filesystem::path& path, std::string_view bytes)
{
    // The whole buffer goes to the sink in a single call.
    return writeFileAtomically(path, [bytes](const FileByteSink& sink) { return sink(bytes); });
}

namespace {
std::error_code writeAll(int fd, std::string_view bytes)
{
    const char* cursor = bytes.data();
    std::size_t left = bytes.size();
    // `write` may accept fewer bytes than asked, so the loop continues from where it stopped. A
    // signal interruption is retried rather than reported.
    while (left > 0) {
        ssize_t written = ::write(fd, cursor, left);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return { errno, std::generic_category() };
        }
        cursor += written;
        left -= static_cast<std::size_t>(written);
    }
    return {};
}
// A large file is handed to the disk in steps while it is being written, with at most two steps waiting,
// so the sync at its end finds little left to do (a hint only: where the file system cannot, the sync
// still writes everything).
struct Writeback {
    static constexpr off64_t step = 8 << 20;
    int fd;
    off64_t written = 0;
    off64_t handedToDisk = 0;

    // Once at least one step is unhanded, this starts writeback of all bytes since the last
    // hand-over. It then waits for everything except the two most recent hand-overs, so dirty
    // pages stay bounded without blocking on the newest data.
    void wrote(std::size_t bytes)
    {
        written += static_cast<off64_t>(bytes);
        if (written - handedToDisk < step)
            return;
        ::sync_file_range(fd, handedToDisk, written - handedToDisk, SYNC_FILE_RANGE_WRITE);
        if (handedToDisk >= 2 * step)
            ::sync_file_range(fd, 0, handedToDisk - 2 * step, SYNC_FILE_RANGE_WAIT_BEFORE);
        handedToDisk = written;
    }
};
} // namespace

std::error_code writeFileAtomically(
    const std::filesystem::path& path, const std::function<bool(const FileByteSink&)>& produce)
{
    std::error_code error;
    auto temp = temporarySibling(path, error);
    if (error)
        return error;
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return { errno, std::generic_category() };
    std::error_code writeError;
    Writeback writeback { fd };
    // After the first failure the sink writes nothing more and keeps returning false, so the
    // producer can stop early.
    const bool produced = produce([&](std::string_view bytes) {
        if (!writeError)
            writeError = writeAll(fd, bytes);
        if (!writeError)
            writeback.wrote(bytes.size());
        return !writeError;
    });
    if (!writeError && !produced)
        writeError = std::make_error_code(std::errc::operation_canceled);
    if (writeError) {
        ::close(fd);
        ::unlink(temp.c_str());
        return writeError;
    }
    std::error_code syncError;
    // A close error is reported only when the sync succeeded, so the first failure is the one
    // returned.
    if (::fsync(fd) != 0)
        syncError.assign(errno, std::generic_category());
    if (::close(fd) != 0 && !syncError)
        syncError.assign(errno, std::generic_category());
    if (syncError) {
        ::unlink(temp.c_str());
        return syncError;
    }
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        std::error_code renameError(errno, std::generic_category());
        ::unlink(temp.c_str());
        return renameError;
    }
    // The rename is durable only once the folder entry itself reaches the disk.
    return syncFolder(path.has_parent_path() ? path.parent_path() : std::filesystem::path("."));
}

std::error_code syncFolder(const std::filesystem::path& folder)
{
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return { errno, std::generic_category() };
    std::error_code error;
    if (::fsync(fd) != 0)
        error.assign(errno, std::generic_category());
    ::close(fd);
    return error;
}

} // namespace platform
