/*
 * Decides which writers of leftover files have ended, and removes their files. The constructor
 * scans the lease folder: another process's lease it can lock exclusively counts as ended and
 * stays locked until the sweep is destroyed, while a lease it cannot lock marks that other
 * processes are running. removeIn deletes names a TemporaryName writer made whose writer has
 * ended; removeAllIn empties a folder only when no other process holds a lease.
 */
#include "platform/foundation/LeftoverSweep.h"

#include "platform/foundation/ProcessLease.h"
#include "platform/foundation/TemporaryName.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace platform {

namespace {
constexpr std::string_view leaseSuffix = ".lease";
} // namespace

LeftoverSweep::LeftoverSweep()
{
    const std::string own = ProcessLease::token(); // this process's lease exists before anything is judged
    std::error_code error;
    for (const auto& item : std::filesystem::directory_iterator(ProcessLease::leasesFolder(), error)) {
        const std::string name = item.path().filename().string();
        // The name must be longer than the suffix, so a bare ".lease" is skipped.
        if (name.size() <= leaseSuffix.size() || !name.ends_with(leaseSuffix))
            continue;
        const std::string token = name.substr(0, name.size() - leaseSuffix.size());
        if (token == own || !ProcessLease::isToken(token))
            continue;
        int fd = ::open(item.path().c_str(), O_RDWR | O_CLOEXEC);
        if (fd < 0)
            continue;
        // A non-blocking exclusive lock succeeds only when no other open descriptor holds one on
        // the lease; keeping the descriptor open holds that lock until the destructor.
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            ended_.insert(token);
            held_.push_back({ item.path(), fd });
        } else {
            othersRunning_ = true;
            ::close(fd);
        }
    }
}

// The leases go last, once every file of theirs is gone: a start killed in the middle of a sweep leaves
// them for the next one.
LeftoverSweep::~LeftoverSweep()
{
    for (const auto& held : held_) {
        ::unlink(held.file.c_str());
        ::close(held.fd);
    }
}

bool LeftoverSweep::hasEnded(const std::string& token) const
{
    if (ended_.count(token))
        return true;
    // A token that is a process id is checked directly: kill with signal 0 failing with ESRCH
    // means no such process exists, while EPERM means it does.
    if (!ProcessLease::isProcessId(token))
        return false;
    const auto pid = static_cast<pid_t>(std::stol(token));
    // This process never counts as ended, even for its own id.
    return pid != ::getpid() && ::kill(pid, 0) != 0 && errno == ESRCH;
}

void LeftoverSweep::removeIn(const std::filesystem::path& folder, const TemporaryName& writer,
    const std::function<bool(std::string_view file)>& isWrittenFile) const
{
    std::error_code error;
    for (const auto& item : std::filesystem::directory_iterator(folder, error)) {
        const auto parts = writer.read(item.path().filename().string());
        if (!parts || (isWrittenFile && !isWrittenFile(parts->file)) || !hasEnded(parts->writer))
            continue;
        std::error_code ignored;
        std::filesystem::remove(item.path(), ignored);
    }
}

void LeftoverSweep::removeAllIn(const std::filesystem::path& folder) const
{
    // Another running process may still be using anything in this folder.
    if (othersRunning_)
        return;
    std::error_code error;
    for (const auto& item : std::filesystem::directory_iterator(folder, error)) {
        std::error_code ignored;
        std::filesystem::remove_all(item.path(), ignored);
    }
}

} // namespace platform
