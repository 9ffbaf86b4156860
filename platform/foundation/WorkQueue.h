#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace platform {

// Background threads that run jobs in the order they were handed in: one thread makes a serial queue,
// more make a pool. Threads start as jobs arrive, up to the limit. Destroying the queue either drops the
// jobs still waiting (after the running ones) or runs them all, as chosen at construction; then it joins
// its threads.
class WorkQueue {
public:
    using Job = std::function<void()>;
    enum class WaitingJobsAtEnd { drop, finish };

    explicit WorkQueue(std::size_t maxThreads = 1, WaitingJobsAtEnd atEnd = WaitingJobsAtEnd::drop)
        : maxThreads_(maxThreads == 0 ? 1 : maxThreads)
        , atEnd_(atEnd)
    {
    }
    ~WorkQueue();
    WorkQueue(const WorkQueue&) = delete;
    WorkQueue& operator=(const WorkQueue&) = delete;

    // Thread-safe.
    void async(Job job);

private:
    void work();

    const std::size_t maxThreads_;
    const WaitingJobsAtEnd atEnd_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> jobs_;
    std::size_t idle_ = 0;
    bool stopping_ = false;
    std::vector<std::thread> workers_;
};

} // namespace platform
