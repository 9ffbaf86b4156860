#pragma once

#include "platform/foundation/RunLoop.h"

namespace platform {

// A point on the main run loop's clock.
struct DispatchTime {
    TimeInterval seconds = 0;
    static DispatchTime now() { return { RunLoop::main()->now() }; }
    DispatchTime operator+(TimeInterval delta) const { return { seconds + delta }; }
};

// The main queue: work handed here runs on the main run loop, in order. Background threads use it to
// hand their results to the app.
class DispatchQueue {
public:
    static DispatchQueue main() { return DispatchQueue(RunLoop::main()); }
    explicit DispatchQueue(std::shared_ptr<RunLoop> loop)
        : loop_(std::move(loop))
    {
    }

    void async(RunLoop::Task task) const { loop_->post(std::move(task)); }
    RunLoop::TimerId asyncAfter(DispatchTime deadline, RunLoop::Task task) const
    {
        return loop_->postAt(deadline.seconds, std::move(task));
    }
    const std::shared_ptr<RunLoop>& loop() const { return loop_; }

private:
    std::shared_ptr<RunLoop> loop_;
};

} // namespace platform
