/*
 * Keeps a FIFO of tasks and a deadline-ordered heap of timers under one mutex, run by whichever
 * thread calls run, runUntilIdle or runUntil. A post pushes its work, wakes waiters on the
 * condition variable and wakes the host if one is set. Queued tasks always run before any due
 * timer. Cancelled timers are remembered by id and dropped when they reach the top. In manual mode
 * time moves only when advance, advanceTo, runUntil or run set manualNow_ forward.
 */
#include "platform/foundation/RunLoop.h"

#include "platform/foundation/RunLoopHost.h"

#include <algorithm>

namespace platform {

namespace {
std::mutex mainMutex;
std::shared_ptr<RunLoop>& mainSlot()
{
    static std::shared_ptr<RunLoop> loop;
    return loop;
}
} // namespace

RunLoop::RunLoop(ClockMode mode)
    : mode_(mode)
    , start_(std::chrono::steady_clock::now())
{
}

std::shared_ptr<RunLoop> RunLoop::create(ClockMode mode) { return std::make_shared<RunLoop>(mode); }

std::shared_ptr<RunLoop> RunLoop::main()
{
    std::lock_guard lock(mainMutex);
    auto& loop = mainSlot();
    // Made lazily with a real clock on the first request, unless setMain installed a loop first.
    if (!loop)
        loop = create(ClockMode::real);
    return loop;
}

void RunLoop::setMain(std::shared_ptr<RunLoop> loop)
{
    std::lock_guard lock(mainMutex);
    mainSlot() = std::move(loop);
}

TimeInterval RunLoop::now() const
{
    if (mode_ == ClockMode::manual) {
        std::lock_guard lock(mutex_);
        return manualNow_;
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
}

void RunLoop::post(Task task)
{
    {
        std::lock_guard lock(mutex_);
        tasks_.push(std::move(task));
    }
    wake_.notify_all();
    wakeHost();
}

RunLoop::TimerId RunLoop::postAt(TimeInterval deadline, Task task)
{
    TimerId id;
    {
        std::lock_guard lock(mutex_);
        // The id doubles as the sequence number, so timers with equal deadlines fire in posting
        // order (see Later).
        id = nextSequence_++;
        timers_.push(Timer { deadline, id, id, std::move(task) });
    }
    wake_.notify_all();
    wakeHost();
    return id;
}

void RunLoop::cancel(TimerId id)
{
    std::lock_guard lock(mutex_);
    // Cancellation is lazy. The timer stays in the heap until popDueTask pops it and finds its id
    // here.
    cancelled_.push_back(id);
}

bool RunLoop::popDueTask(Task& out)
{
    std::lock_guard lock(mutex_);
    if (!tasks_.empty()) {
        out = std::move(tasks_.front());
        tasks_.pop();
        return true;
    }
    const TimeInterval current = mode_ == ClockMode::manual
        ? manualNow_
        : std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    // Only one task is handed out per call, and it runs after the lock is released, so a task may
    // post or cancel without deadlocking.
    while (!timers_.empty() && timers_.top().deadline <= current) {
        Timer timer = timers_.top();
        timers_.pop();
        auto it = std::find(cancelled_.begin(), cancelled_.end(), timer.id);
        if (it != cancelled_.end()) {
            cancelled_.erase(it);
            continue;
        }
        out = std::move(timer.task);
        return true;
    }
    return false;
}

bool RunLoop::runOneDueTask()
{
    Task task;
    if (!popDueTask(task))
        return false;
    if (!taskObserver_) {
        task();
        return true;
    }
    const auto started = std::chrono::steady_clock::now();
    task();
    // Read after the task returns, so a task that sets or clears the observer affects its own
    // report. The copy keeps the callable alive even if it replaces itself.
    const TaskObserver observer = taskObserver_;
    if (observer)
        observer(std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
    return true;
}

void RunLoop::setTaskObserver(TaskObserver observer) { taskObserver_ = std::move(observer); }

std::size_t RunLoop::runUntilIdle()
{
    std::size_t count = 0;
    // Tasks posted by a running task are found on a later pass, so they run in the same call.
    while (runOneDueTask())
        ++count;
    return count;
}

bool RunLoop::hasPendingWork() const
{
    std::lock_guard lock(mutex_);
    // Timers count as pending when the heap holds more entries than there are cancelled ids.
    return !tasks_.empty() || timers_.size() > cancelled_.size();
}

TimeInterval RunLoop::nextTimerDeadline() const
{
    std::lock_guard lock(mutex_);
    // A priority_queue cannot be iterated, so a copy is popped until an entry whose id was not
    // cancelled surfaces.
    auto copy = timers_;
    while (!copy.empty()) {
        if (std::find(cancelled_.begin(), cancelled_.end(), copy.top().id) == cancelled_.end())
            return copy.top().deadline;
        copy.pop();
    }
    return -1;
}

void RunLoop::advance(TimeInterval seconds)
{
    if (mode_ != ClockMode::manual)
        return;
    TimeInterval target;
    {
        std::lock_guard lock(mutex_);
        target = manualNow_ + seconds;
    }
    advanceTo(target);
}

void RunLoop::advanceTo(TimeInterval target)
{
    if (mode_ != ClockMode::manual)
        return;
    // Example: with now 0, timers at 0.5 and 1.2 and advance(1), due work runs first, then the
    // clock moves to 0.5 and that timer fires; 1.2 is past the target, so the clock stops at 1.
    // Each timer sees now() equal to its own deadline.
    runUntilIdle();
    for (;;) {
        TimeInterval next = nextTimerDeadline();
        if (next < 0 || next > target)
            break;
        {
            std::lock_guard lock(mutex_);
            // max keeps the clock from going back when a timer was posted with a deadline already
            // past.
            manualNow_ = std::max(manualNow_, next);
        }
        runUntilIdle();
    }
    {
        std::lock_guard lock(mutex_);
        manualNow_ = std::max(manualNow_, target);
    }
    runUntilIdle();
}

bool RunLoop::runUntil(const std::function<bool()>& done, TimeInterval realTimeout, bool advanceClock)
{
    const auto giveUp = std::chrono::steady_clock::now()
        + std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(realTimeout));
    for (;;) {
        runUntilIdle();
        if (done())
            return true;
        if (std::chrono::steady_clock::now() >= giveUp)
            return false;
        // A manual clock jumps to the next live timer instead of waiting, and the loop runs the
        // newly due work at once.
        if (mode_ == ClockMode::manual && advanceClock) {
            TimeInterval next = nextTimerDeadline();
            if (next >= 0) {
                std::lock_guard lock(mutex_);
                manualNow_ = std::max(manualNow_, next);
                continue;
            }
        }
        std::unique_lock lock(mutex_);
        std::chrono::steady_clock::time_point wakeAt = giveUp;
        // A real-clock wait ends no later than the top timer's deadline, even if that timer was
        // cancelled.
        if (mode_ == ClockMode::real && !timers_.empty()) {
            auto due = start_
                + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                    std::chrono::duration<double>(timers_.top().deadline));
            wakeAt = std::min(wakeAt, due);
        }
        // Short waits keep timers with a moving real clock honest without busy looping.
        const std::chrono::steady_clock::time_point shortWait
            = std::chrono::steady_clock::now() + std::chrono::milliseconds(50);
        // The predicate checks only tasks. New timers and due timers are picked up when the wait
        // times out, at most 50 ms later.
        wake_.wait_until(lock, std::min(wakeAt, shortWait), [&] { return !tasks_.empty(); });
    }
}

void RunLoop::setHost(std::shared_ptr<RunLoopHost> host)
{
    std::lock_guard lock(mutex_);
    host_ = std::move(host);
}

void RunLoop::wakeHost()
{
    std::shared_ptr<RunLoopHost> host;
    {
        std::lock_guard lock(mutex_);
        host = host_;
    }
    if (host)
        host->wake();
}

bool RunLoop::isStopped() const
{
    std::lock_guard lock(mutex_);
    return stopped_;
}

void RunLoop::run()
{
    std::shared_ptr<RunLoopHost> host;
    {
        std::lock_guard lock(mutex_);
        stopped_ = false;
        host = host_;
    }
    // A host drives the loop itself, and run returns when the host's run returns.
    if (host) {
        host->run(*this);
        return;
    }
    for (;;) {
        runUntilIdle();
        std::unique_lock lock(mutex_);
        // stopped_ is checked only after due work has run. run clears it on entry, so a stop
        // called before run does not carry over.
        if (stopped_)
            return;
        if (!tasks_.empty())
            continue;
        if (mode_ == ClockMode::manual && !timers_.empty()) {
            // In manual mode run never sleeps while timers remain: the clock jumps to the earliest
            // deadline, cancelled or not.
            manualNow_ = std::max(manualNow_, timers_.top().deadline);
            continue;
        }
        if (!timers_.empty()) {
            auto due = start_
                + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                    std::chrono::duration<double>(timers_.top().deadline));
            wake_.wait_until(lock, due, [&] { return stopped_ || !tasks_.empty(); });
        } else {
            // With no timers, the thread sleeps until a task or timer arrives or stop is called.
            wake_.wait(lock, [&] { return stopped_ || !tasks_.empty() || !timers_.empty(); });
        }
    }
}

void RunLoop::stop()
{
    {
        std::lock_guard lock(mutex_);
        stopped_ = true;
    }
    // The host is woken as well, so a hosted run can see stopped_ and return.
    wake_.notify_all();
    wakeHost();
}

} // namespace platform
