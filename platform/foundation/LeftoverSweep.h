#pragma once

#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class TemporaryName;

// Removes what processes that are gone left half-written (a kill in the middle of a write), and nothing
// that a running process writes. Made at a start: it takes the locks of the leases whose processes are
// gone (see ProcessLease) and holds them while it sweeps, so two starts never sweep for the same process;
// at its end it removes those leases. A file is a dead process's when its name has the whole shape of the
// temporary name its writer gives it (TemporaryName) with that process's token in it; the names from before
// the leases carry a pid instead, which counts as gone when no process has that pid.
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
    // Removes the files in `folder` that have the temporary name of `writer` and whose writing process has
    // ended; with `isWrittenFile`, only those written for a file it accepts. Name only a folder that the
    // writer writes in, so a name there is that writer's and no one else's.
    void removeIn(const std::filesystem::path& folder, const TemporaryName& writer,
        const std::function<bool(std::string_view file)>& isWrittenFile = {}) const;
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
