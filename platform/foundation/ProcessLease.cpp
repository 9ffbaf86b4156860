#include "platform/foundation/ProcessLease.h"

#include "platform/foundation/Settings.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <mutex>
#include <random>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {
struct Lease {
    pid_t pid = 0;
    std::string token;
    std::filesystem::path folder;
    int fd = -1;
};

std::string freshToken()
{
    std::random_device random;
    char tail[9];
    std::snprintf(tail, sizeof tail, "%08x", static_cast<unsigned>(random()));
    return std::to_string(::getpid()) + "x" + tail;
}

// Creates the lease file and locks it. A sweep may take the lock of a file it finds just made and not
// yet locked, and remove it as a dead process's: the lock is then held on a name that is gone, so the
// file is made again until the lock is held on the name in the folder.
int takeLease(const std::filesystem::path& file)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (fd < 0)
            return -1;
        if (::flock(fd, LOCK_EX) != 0) {
            ::close(fd);
            return -1;
        }
        struct stat held {
        }, named {};
        if (::fstat(fd, &held) == 0 && ::stat(file.c_str(), &named) == 0 && held.st_ino == named.st_ino
            && held.st_dev == named.st_dev)
            return fd;
        ::close(fd);
    }
    return -1;
}

// Never destroyed: the user defaults' writer may still name a file while the process's statics go at exit.
Lease& currentLease()
{
    static auto& mutex = *new std::mutex;
    static auto& lease = *new Lease;
    std::lock_guard lock(mutex);
    if (lease.pid != ::getpid()) {
        // After a fork the inherited descriptor shares the parent's lock; the child's lease is its own.
        lease.pid = ::getpid();
        lease.token = freshToken();
        lease.folder = ProcessLease::leasesFolder();
        std::error_code ignored;
        std::filesystem::create_directories(lease.folder, ignored);
        lease.fd = takeLease(lease.folder / (lease.token + ".lease"));
    }
    return lease;
}
} // namespace

std::string ProcessLease::token() { return currentLease().token; }

std::filesystem::path ProcessLease::leasesFolder() { return Settings::shared().dataDirectory() / "leases"; }

bool ProcessLease::isProcessId(std::string_view text)
{
    return !text.empty() && text.size() < 10 && text.front() != '0'
        && text.find_first_not_of("0123456789") == std::string_view::npos;
}

bool ProcessLease::isToken(const std::string& text)
{
    const auto x = text.find('x');
    if (x == std::string::npos || x == 0 || text.size() != x + 9)
        return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const bool digit = c >= '0' && c <= '9';
        if (i < x ? !digit : i > x && !(digit || (c >= 'a' && c <= 'f')))
            return false;
    }
    return true;
}

} // namespace platform
