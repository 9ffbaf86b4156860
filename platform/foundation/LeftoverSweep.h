#pragma once

#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Removes what processes that are gone left half-written (a kill in the middle of a write), and nothing
// that a running process writes. Made at a start: it takes the locks of the leases whose processes are
// gone (see ProcessLease) and holds them while it sweeps, so two starts never sweep for the same process;
// at its end it removes those leases. A file is a dead process's when its name carries that process's
// token after the marker its writer uses; names from before the leases carry a pid instead, which counts as
// gone when no process has that pid.
class LeftoverSweep {
public:
    LeftoverSweep();
    ~LeftoverSweep();
    LeftoverSweep(const LeftoverSweep&) = delete;
    LeftoverSweep& operator=(const LeftoverSweep&) = delete;

    // Whether the process that wrote under this token (or pid) has ended.
    bool hasEnded(const std::string& token) const;
    // Whether a process other than this one holds a lease now.
    bool othersRunning() const { return othersRunning_; }
    // Removes the files in `folder` that the platform's writers name while they write (an atomic write's
    // ".tmp-", a transfer's "transfer-", a remux's ".part-", the photo library's ".incoming-", each followed
    // by the writer's token and "-") and whose writer has ended.
    void removeIn(const std::filesystem::path& folder) const;
    // Removes everything in `folder`, for a working folder that only a running process uses: only when no
    // other process runs.
    void removeAllIn(const std::filesystem::path& folder) const;

private:
    struct Held {
        std::filesystem::path file;
        int fd;
    };
    std::set<std::string> ended_;
    std::vector<Held> held_;
    bool othersRunning_ = false;
};

} // namespace platform
