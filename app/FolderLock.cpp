/*
 * Holds a folder for the running copy through an exclusive, non-waiting flock on running.lock,
 * which is made along with the folder when missing. `role` is only wording for the messages. The
 * returned object owns the descriptor, can be moved but not copied or assigned, and closing the
 * descriptor in its destructor lets the lock go.
 */
#include "app/FolderLock.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

using platform::unexpected;

platform::Expected<FolderLock, FolderLock::Refusal> FolderLock::take(
    const std::filesystem::path& folder, const std::string& role)
{
    std::error_code error;
    // create_directories succeeds on an existing folder, so the same call serves a new folder and
    // an old one.
    std::filesystem::create_directories(folder, error);
    if (error)
        return unexpected(
            Refusal { false, "cannot make the " + role + " " + folder.string() + ": " + error.message() });
    // Close-on-exec: a program the app runs (a mail program) must not hold the folder after the app has ended.
    const auto file = folder / fileName;
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        return unexpected(Refusal { false, "cannot open " + file.string() + ": " + std::strerror(errno) });
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Kept before close, which may change errno.
        const int number = errno;
        ::close(fd);
        // Only EWOULDBLOCK, the answer of a non-blocking flock on a lock held elsewhere, marks the
        // refusal as another copy's; other errors report the lock file.
        if (number == EWOULDBLOCK)
            return unexpected(
                Refusal { true, "Another copy of Quorvi is running on the " + role + " " + folder.string() + "." });
        return unexpected(Refusal { false, "cannot lock " + file.string() + ": " + std::strerror(number) });
    }
    return FolderLock(fd);
}

FolderLock::FolderLock(FolderLock&& other) noexcept
    : fd_(other.fd_)
{
    // The moved-from object keeps -1, so its destructor skips close and the lock stays with the
    // new owner.
    other.fd_ = -1;
}

FolderLock::~FolderLock()
{
    if (fd_ >= 0)
        ::close(fd_);
}
