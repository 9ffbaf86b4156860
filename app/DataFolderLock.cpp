/*
 * Makes the folder, opens running.lock in it and takes an exclusive flock without waiting. It
 * wraps the open descriptor in a move-only object whose destructor closes it, which lets the lock
 * go. Each failure comes back as a Refusal.
 */
#include "app/DataFolderLock.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

using platform::unexpected;

platform::Expected<DataFolderLock, DataFolderLock::Refusal> DataFolderLock::take(const std::filesystem::path& folder)
{
    std::error_code error;
    // A folder that already exists is no error, so the first start on a new folder and every later
    // one take the same path.
    std::filesystem::create_directories(folder, error);
    if (error)
        return unexpected(Refusal { false, "cannot make the data folder " + folder.string() + ": " + error.message() });
    // Close-on-exec: a program the app runs (a mail program) must not hold the folder after the app has ended.
    const auto file = folder / fileName;
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        return unexpected(Refusal { false, "cannot open " + file.string() + ": " + std::strerror(errno) });
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // errno is saved before close, which may overwrite it.
        const int number = errno;
        ::close(fd);
        // With LOCK_NB a lock that another open file holds fails with EWOULDBLOCK; only that case
        // sets heldByAnotherCopy, and every other failure reports the file.
        if (number == EWOULDBLOCK)
            return unexpected(
                Refusal { true, "Another copy of Quorvi is running on the data folder " + folder.string() + "." });
        return unexpected(Refusal { false, "cannot lock " + file.string() + ": " + std::strerror(number) });
    }
    return DataFolderLock(fd);
}

DataFolderLock::DataFolderLock(DataFolderLock&& other) noexcept
    : fd_(other.fd_)
{
    // -1 leaves the moved-from object's destructor nothing to close, so the descriptor and its
    // lock are let go exactly once.
    other.fd_ = -1;
}

DataFolderLock::~DataFolderLock()
{
    if (fd_ >= 0)
        ::close(fd_);
}
