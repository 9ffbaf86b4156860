#pragma once

namespace platform {

class RunLoop;

// An event loop that runs the main run loop's work inside its own (a window system's loop), so the process
// has one main loop. The run loop calls `wake` from any thread whenever work was posted, a timer was set or
// the loop was asked to stop; the host then runs the due work on the main thread (RunLoop::runUntilIdle),
// sleeps until the next timer's deadline and returns from `run` once the loop is stopped.
class RunLoopHost {
public:
    virtual ~RunLoopHost() = default;
    virtual void wake() = 0;
    virtual void run(RunLoop& loop) = 0;
};

} // namespace platform
