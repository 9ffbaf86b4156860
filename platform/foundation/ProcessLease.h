#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace platform {

// A running process's claim on the files it writes under temporary names. Each process holds a lock
// (flock) on its own lease file for as long as it runs, and the kernel lets go of the lock however the
// process ends, so a lease whose lock can be taken belongs to a process that is gone; a pid used again by
// another process never makes a dead one look alive. The files carry the process's token in their names.
class ProcessLease {
public:
    // This process's token ("<pid>x<8 hex digits>"); the lease is taken at the first call (and again in a
    // child after a fork, which gets a token of its own).
    static std::string token();
    // The folder of the leases: "leases" in the data folder (of the settings in force at the call).
    static std::filesystem::path leasesFolder();
    // Whether a text has the form of a token.
    static bool isToken(const std::string& text);
    // Whether a text has the form of a process id (the names written before the leases carry one).
    static bool isProcessId(std::string_view text);
};

} // namespace platform
