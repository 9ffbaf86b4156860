#include "platform/foundation/WorkQueue.h"

namespace platform {

WorkQueue::~WorkQueue()
{
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        if (atEnd_ == WaitingJobsAtEnd::drop)
            jobs_.clear();
    }
    wake_.notify_all();
    for (auto& worker : workers_)
        worker.join();
}

void WorkQueue::async(Job job)
{
    {
        std::lock_guard lock(mutex_);
        // A queue that finishes its jobs also takes the ones they hand in while it winds down.
        if (stopping_ && atEnd_ == WaitingJobsAtEnd::drop)
            return;
        jobs_.push_back(std::move(job));
        if (idle_ < jobs_.size() && workers_.size() < maxThreads_ && !stopping_)
            workers_.emplace_back([this] { work(); });
    }
    wake_.notify_one();
}

void WorkQueue::work()
{
    for (;;) {
        Job job;
        {
            std::unique_lock lock(mutex_);
            ++idle_;
            wake_.wait(lock, [&] { return stopping_ || !jobs_.empty(); });
            --idle_;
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
