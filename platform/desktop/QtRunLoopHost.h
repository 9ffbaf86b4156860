#pragma once

#include "platform/foundation/RunLoopHost.h"

#include <atomic>
#include <functional>
#include <memory>

class QEventLoop;
class QTimer;

namespace platform {

// Runs the main run loop inside Qt's event loop: a wake from any thread queues one service call on Qt's
// main thread; a service runs the due work, tells the window (`afterWork`) and arms a single timer for the
// next deadline, so the process sleeps while nothing is due.
class QtRunLoopHost : public RunLoopHost, public std::enable_shared_from_this<QtRunLoopHost> {
public:
    QtRunLoopHost() = default;
    ~QtRunLoopHost() override;

    void wake() override;
    void run(RunLoop& loop) override;

    // Called on the main thread after each service that ran work.
    void setAfterWork(std::function<void()> afterWork) { afterWork_ = std::move(afterWork); }

private:
    void service();

    std::atomic<bool> queued_ { false };
    RunLoop* loop_ = nullptr; // set while `run` runs
    QEventLoop* events_ = nullptr;
    QTimer* timer_ = nullptr;
    std::function<void()> afterWork_;
};

} // namespace platform
