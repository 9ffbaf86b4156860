/*
 * Defines the process's fsync and fdatasync so that calls to them pass through here. While a
 * SyncRecorder lives, each call notes the descriptor's path, whether it is a folder and, for a
 * folder, the names it holds at that moment; the real system call is then made. The notes live in
 * process-wide lists guarded by one mutex. The constructor clears the lists and starts recording,
 * and the destructor stops it. Queries match folders by canonical path and names, and files by
 * device and inode.
 */
#include "tests/support/SyncRecorder.h"

#include <atomic>
#include <mutex>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {
// Atomic because sync calls may come from any thread. It is checked before the lock, so a sync
// made while no recorder lives never takes the lock.
std::atomic<bool> recording { false };
std::mutex syncsMutex;
std::vector<SyncRecorder::Sync>& recorded()
{
    static std::vector<SyncRecorder::Sync> syncs;
    return syncs;
}
// Files are told apart by device and inode, so a file synced under one name is found under another.
std::vector<std::pair<dev_t, ino_t>>& recordedFiles()
{
    static std::vector<std::pair<dev_t, ino_t>> files;
    return files;
}

void record(int fd)
{
    if (!recording)
        return;
    SyncRecorder::Sync sync;
    std::error_code error;
    // The path comes from the descriptor's link under /proc/self/fd, so it is the file's resolved
    // path at the moment of the sync. If the link cannot be read, the path stays empty.
    sync.path = std::filesystem::read_symlink("/proc/self/fd/" + std::to_string(fd), error);
    struct stat info { };
    // A descriptor that cannot be examined is not recorded at all.
    if (::fstat(fd, &info) != 0)
        return;
    sync.isFolder = S_ISDIR(info.st_mode);
    if (sync.isFolder) {
        // The folder is listed by path. If that path no longer opens, the error code leaves the
        // name set empty instead of throwing.
        for (const auto& entry : std::filesystem::directory_iterator(sync.path, error))
            sync.names.insert(entry.path().filename().string());
    }
    std::lock_guard lock(syncsMutex);
    recorded().push_back(std::move(sync));
    recordedFiles().emplace_back(info.st_dev, info.st_ino);
}
} // namespace

// The process's own sync calls: noted, then made with the kernel's system calls.
extern "C" int fsync(int fd)
{
    record(fd);
    // Going to the kernel through syscall, rather than through the C library's fsync, keeps this
    // definition from calling itself.
    return static_cast<int>(::syscall(SYS_fsync, fd));
}

extern "C" int fdatasync(int fd)
{
    record(fd);
    return static_cast<int>(::syscall(SYS_fdatasync, fd));
}

SyncRecorder::SyncRecorder()
{
    std::lock_guard lock(syncsMutex);
    recorded().clear();
    recordedFiles().clear();
    // Recording is switched on only after both lists are cleared, so the recorder keeps only syncs
    // made during its own life.
    recording = true;
}

SyncRecorder::~SyncRecorder() { recording = false; }

std::vector<SyncRecorder::Sync> SyncRecorder::syncs() const
{
    std::lock_guard lock(syncsMutex);
    return recorded();
}

bool SyncRecorder::syncedFolderHolding(const std::filesystem::path& folder, const std::string& name) const
{
    std::error_code error;
    // Made canonical so it compares equal with the resolved paths that the fd links give.
    const auto wanted = std::filesystem::canonical(folder, error);
    for (const auto& sync : syncs()) {
        if (sync.isFolder && sync.path == wanted && sync.names.count(name))
            return true;
    }
    return false;
}

bool SyncRecorder::syncedFile(const std::filesystem::path& path) const
{
    struct stat info { };
    // The device and inode of whatever file is at the path now are compared with those recorded,
    // so a sync made under an earlier name of the same file counts. A path that does not exist
    // gives false.
    if (::stat(path.c_str(), &info) != 0)
        return false;
    std::lock_guard lock(syncsMutex);
    for (const auto& [device, inode] : recordedFiles()) {
        if (device == info.st_dev && inode == info.st_ino)
            return true;
    }
    return false;
}
