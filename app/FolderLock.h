#pragma once

#include "platform/foundation/Expected.h"

#include <filesystem>
#include <string>

// The running copy's hold on one of its folders. The app is one copy per data folder and per cache folder:
// a save empties working folders that live in both (the Documents folder in the data folder, the temporary
// folder in the cache folder), so a second copy on either would destroy the first one's file. The hold is a
// lock (flock) on a file in the folder, which the kernel lets go of however the process ends, so a copy that
// was killed never keeps the next start out.
class FolderLock {
public:
    struct Refusal {
        bool heldByAnotherCopy = false; // else the lock file could not be made or locked
        std::string why;
    };

    // Takes the lock of `folder` (making the folder when it is missing), held for as long as the result lives.
    // `role` names the folder in what is said ("data folder", "cache folder").
    static platform::Expected<FolderLock, Refusal> take(const std::filesystem::path& folder, const std::string& role);

    FolderLock(FolderLock&& other) noexcept;
    FolderLock& operator=(FolderLock&&) = delete;
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    ~FolderLock();

    // The file whose lock is held, in the folder.
    static constexpr const char* fileName = "running.lock";

private:
    explicit FolderLock(int fd)
        : fd_(fd)
    {
    }
    int fd_ = -1;
};
