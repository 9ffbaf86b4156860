#pragma once

#include "platform/foundation/RunLoop.h"

#include <functional>
#include <memory>

namespace platform {

// A timer on the main run loop; it fires once or repeatedly until invalidated.
class Timer : public std::enable_shared_from_this<Timer> {
public:
    using Block = std::function<void(Timer&)>;

    static std::shared_ptr<Timer> scheduledTimer(TimeInterval interval, bool repeats, Block block);
    void invalidate();
    bool isValid() const { return valid_; }

    Timer(TimeInterval interval, bool repeats, Block block);

private:
    void schedule();

    TimeInterval interval_;
    bool repeats_;
    Block block_;
    bool valid_ = true;
    std::weak_ptr<RunLoop> loop_;
    RunLoop::TimerId pending_ = 0;
};

} // namespace platform
