#pragma once

#include "platform/foundation/AtomicFile.h"

#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <list>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>

namespace platform {

// The user defaults' background writer: each key's newest value goes to its file on one thread, so a set
// never waits for the disk. Writes to the same key coalesce (a value replaced before its turn is never
// written); keys are written in the order of their latest set, and each file is replaced atomically and
// durably (writeFileAtomically), so after a crash every file holds one of the values set for it.
class UserDefaultsWriter {
public:
    // Makes a file's bytes: hands them to the sink, false to keep the old file.
    using Producer = std::function<bool(const FileByteSink&)>;
    // Told on the writer's thread once a value is on the disk (or could not be written).
    using Written = std::function<void(const std::string& key, std::uint64_t generation, std::error_code error)>;

    explicit UserDefaultsWriter(Written written);
    // Writes everything still waiting, then stops.
    ~UserDefaultsWriter();
    UserDefaultsWriter(const UserDefaultsWriter&) = delete;
    UserDefaultsWriter& operator=(const UserDefaultsWriter&) = delete;

    // Replaces the file with what `produce` makes; a null producer removes the file.
    void write(const std::string& key, std::filesystem::path file, std::uint64_t generation, Producer produce);
    // Returns once every write handed in before the call is on the disk.
    void waitUntilWritten();

private:
    struct Job {
        std::string key;
        std::filesystem::path file;
        std::uint64_t generation;
        Producer produce;
        std::uint64_t ticket;
    };

    void work();
    std::error_code perform(const Job& job);

    Written written_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable done_;
    std::list<Job> jobs_;
    // Tickets grow with each write handed in, so the queue is in ticket order.
    std::uint64_t nextTicket_ = 1;
    // The ticket of the job being written, 0 when none.
    std::uint64_t writing_ = 0;
    bool stopping_ = false;
    std::thread thread_;
};

} // namespace platform
