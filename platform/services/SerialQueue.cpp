#include "platform/services/SerialQueue.h"

namespace platform {

SerialQueue::~SerialQueue()
{
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        if (atEnd_ == WaitingJobsAtEnd::drop)
            jobs_.clear();
    }
    wake_.notify_all();
    if (worker_.joinable())
        worker_.join();
}

void SerialQueue::async(Job job)
{
    {
        std::lock_guard lock(mutex_);
        // A queue that finishes its jobs also takes the ones they hand in while it winds down.
        if (stopping_ && atEnd_ == WaitingJobsAtEnd::drop)
            return;
        jobs_.push_back(std::move(job));
        if (!worker_.joinable())
            worker_ = std::thread([this] { work(); });
    }
    wake_.notify_one();
}

void SerialQueue::work()
{
    for (;;) {
        Job job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [&] { return stopping_ || !jobs_.empty(); });
            // Stopping with nothing left: a dropping queue has just emptied its list.
            if (jobs_.empty())
                return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        job();
    }
}

} // namespace platform
