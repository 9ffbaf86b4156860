#pragma once

#include "platform/foundation/Expected.h"

#include <filesystem>
#include <string>

// The running copy's hold on its data folder. The app is one copy per data folder: a save empties the
// working folders that every copy on the folder shares, so a second copy's save would destroy the first
// one's file. The hold is a lock (flock) on a file in the folder, which the kernel lets go of however the
// process ends, so a copy that was killed never keeps the next start out.
class DataFolderLock {
public:
    struct Refusal {
        bool heldByAnotherCopy = false; // else the lock file could not be made or locked
        std::string why;
    };

    // Takes the lock of `folder` (making the folder when it is missing), held for as long as the result lives.
    static platform::Expected<DataFolderLock, Refusal> take(const std::filesystem::path& folder);

    DataFolderLock(DataFolderLock&& other) noexcept;
    DataFolderLock& operator=(DataFolderLock&&) = delete;
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;
    ~DataFolderLock();

    // The file whose lock is held, in the data folder.
    static constexpr const char* fileName = "running.lock";

private:
    explicit DataFolderLock(int fd)
        : fd_(fd)
    {
    }
    int fd_ = -1;
};
