#include "platform/foundation/UserDefaultsWriter.h"

#include "platform/foundation/ProcessLease.h"

#include <algorithm>

namespace platform {

UserDefaultsWriter::UserDefaultsWriter(Written written)
    : written_(std::move(written))
{
}

UserDefaultsWriter::~UserDefaultsWriter()
{
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable())
        thread_.join();
}

void UserDefaultsWriter::write(
    const std::string& key, std::filesystem::path file, std::uint64_t generation, Producer produce)
{
    // The temporary file's name carries the process's token; taking it here, on the caller's thread, keeps the
    // writer from reading the settings and the bundle, which may already be gone when it drains at exit.
    (void)ProcessLease::token();
    {
        std::lock_guard lock(mutex_);
        // A value still waiting for its turn is replaced: only the newest value of a key is written.
        std::erase_if(jobs_, [&](const Job& job) { return job.key == key; });
        jobs_.push_back({ key, std::move(file), generation, std::move(produce), nextTicket_++ });
        if (!thread_.joinable())
            thread_ = std::thread([this] { work(); });
    }
    wake_.notify_one();
}

void UserDefaultsWriter::waitUntilWritten()
{
    std::unique_lock lock(mutex_);
    const std::uint64_t last = nextTicket_ - 1;
    done_.wait(
        lock, [&] { return (jobs_.empty() || jobs_.front().ticket > last) && (writing_ == 0 || writing_ > last); });
}

void UserDefaultsWriter::work()
{
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [&] { return stopping_ || !jobs_.empty(); });
        if (jobs_.empty())
            return; // stopping, with everything written
        Job job = std::move(jobs_.front());
        jobs_.pop_front();
        writing_ = job.ticket;
        lock.unlock();
        const std::error_code error = perform(job);
        written_(job.key, job.generation, error);
        job.produce = nullptr; // lets go of the value before the waiters go on
        lock.lock();
        writing_ = 0;
        done_.notify_all();
    }
}

std::error_code UserDefaultsWriter::perform(const Job& job)
{
    if (job.produce)
        return writeFileAtomically(job.file, job.produce);
    std::error_code error;
    if (!std::filesystem::remove(job.file, error) || error)
        return error;
    return syncFolder(job.file.parent_path());
}

} // namespace platform
