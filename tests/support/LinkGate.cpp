/*
 * Defines link() for this process. A link whose source path the installed predicate accepts calls
 * the callback and then blocks its thread for good. Any other link goes to the linkat system call.
 */
#include "tests/support/LinkGate.h"

#include <fcntl.h>
#include <mutex>
#include <sys/syscall.h>
#include <unistd.h>

namespace {
std::mutex gateMutex;
std::function<bool(const std::filesystem::path&)> heldFiles;
std::function<void(const std::filesystem::path&)> reachedGate;
} // namespace

void LinkGate::hold(
    std::function<bool(const std::filesystem::path&)> held, std::function<void(const std::filesystem::path&)> reached)
{
    std::lock_guard lock(gateMutex);
    heldFiles = std::move(held);
    reachedGate = std::move(reached);
}

// The process's own link calls: held at the gate, or made with the kernel's system call.
extern "C" int link(const char* from, const char* to)
{
    std::function<void(const std::filesystem::path&)> reached;
    {
        std::lock_guard lock(gateMutex);
        if (heldFiles && heldFiles(from))
            reached = reachedGate;
    }
    // The callback is copied under the lock but run outside it, so it may call hold without
    // deadlocking.
    if (reached) {
        reached(from);
        for (;;)
            ::pause();
    }
    return static_cast<int>(::syscall(SYS_linkat, AT_FDCWD, from, AT_FDCWD, to, 0));
}
