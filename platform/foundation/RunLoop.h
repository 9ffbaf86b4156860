#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <queue>
#include <vector>

namespace platform {

class RunLoopHost;

using TimeInterval = double; // seconds, as the platform counts time

// The main run loop: one queue of work that only the main thread runs. Any thread may post to it;
// timers fire against the loop's clock. The clock follows real time in the app and is moved by hand in
// tests, so deferred work and animations run exactly when a test says.
class RunLoop : public std::enable_shared_from_this<RunLoop> {
public:
    enum class ClockMode { real, manual };
    using Task = std::function<void()>;
    using TimerId = std::uint64_t;

    static std::shared_ptr<RunLoop> create(ClockMode mode);

    // The loop that the app's main queue stands for; replaced by tests that own a loop of their own.
    static std::shared_ptr<RunLoop> main();
    static void setMain(std::shared_ptr<RunLoop> loop);

    // Seconds since the loop was made (real or manual).
    TimeInterval now() const;
    ClockMode clockMode() const { return mode_; }

    // Thread-safe: queue a task to run on the main thread, in posting order.
    void post(Task task);
    // Thread-safe: run the task once the clock reaches `deadline`. Returns an id for `cancel`.
    TimerId postAt(TimeInterval deadline, Task task);
    void cancel(TimerId id);

    // Runs every task that is due now, including those that due tasks post; returns how many ran.
    std::size_t runUntilIdle();
    // Runs work until `done` holds, waiting up to `realTimeout` seconds of wall time for other threads
    // to post. With `advanceClock` a manual clock jumps to the next timer whenever nothing else is due.
    bool runUntil(const std::function<bool()>& done, TimeInterval realTimeout = 10.0, bool advanceClock = true);
    // Moves a manual clock forward by `seconds`, firing each timer in deadline order at its own time.
    void advance(TimeInterval seconds);
    // The same up to the time `target` (never back): a timer due at `target` fires, which a step of
    // `target - now()` may miss by a rounding.
    void advanceTo(TimeInterval target);
    // Blocks the calling thread and runs work as it becomes due until `stop` is called.
    void run();
    void stop();
    bool isStopped() const;

    // Told, on the main thread, the wall time in seconds that each task or timer took once it returns (a
    // benchmark looks for the longest stall); null stops the reports.
    using TaskObserver = std::function<void(double seconds)>;
    void setTaskObserver(TaskObserver observer);

    // Hands `run` to another event loop (null gives it back); see RunLoopHost.
    void setHost(std::shared_ptr<RunLoopHost> host);

    bool hasPendingWork() const;
    // The deadline of the earliest pending timer, or a negative value when none is pending.
    TimeInterval nextTimerDeadline() const;

    explicit RunLoop(ClockMode mode);

private:
    struct Timer {
        TimeInterval deadline;
        std::uint64_t sequence;
        TimerId id;
        Task task;
    };
    struct Later {
        bool operator()(const Timer& a, const Timer& b) const
        {
            return a.deadline != b.deadline ? a.deadline > b.deadline : a.sequence > b.sequence;
        }
    };

    bool runOneDueTask();
    void wakeHost();
    bool popDueTask(Task& out);

    ClockMode mode_;
    std::chrono::steady_clock::time_point start_;
    TimeInterval manualNow_ = 0;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::queue<Task> tasks_;
    std::priority_queue<Timer, std::vector<Timer>, Later> timers_;
    std::vector<TimerId> cancelled_;
    std::uint64_t nextSequence_ = 1;
    bool stopped_ = false;
    std::shared_ptr<RunLoopHost> host_;
    TaskObserver taskObserver_;
};

} // namespace platform
