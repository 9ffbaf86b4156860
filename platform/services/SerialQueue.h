#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace platform {

// One background thread that runs jobs in the order they were handed in. The thread starts with the first
// job. Destroying the queue either drops the jobs still waiting (after the running one) or runs them all,
// as chosen at construction; then it joins the thread.
class SerialQueue {
public:
    using Job = std::function<void()>;
    enum class WaitingJobsAtEnd { drop, finish };

    explicit SerialQueue(WaitingJobsAtEnd atEnd = WaitingJobsAtEnd::drop)
        : atEnd_(atEnd)
    {
    }
    ~SerialQueue();
    SerialQueue(const SerialQueue&) = delete;
    SerialQueue& operator=(const SerialQueue&) = delete;

    // Thread-safe.
    void async(Job job);

private:
    void work();

    const WaitingJobsAtEnd atEnd_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> jobs_;
    bool stopping_ = false;
    std::thread worker_;
};

} // namespace platform
