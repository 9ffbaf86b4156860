/*
 * Posts a block on the main run loop, which the timer holds only weakly. Each firing reposts
 * itself while the timer repeats and stays valid, and invalidate cancels the pending post and
 * drops the block.
 */
#include "platform/foundation/Timer.h"

namespace platform {

Timer::Timer(TimeInterval interval, bool repeats, Block block)
    : interval_(interval)
    , repeats_(repeats)
    , block_(std::move(block))
    , loop_(RunLoop::main())
{
}

std::shared_ptr<Timer> Timer::scheduledTimer(TimeInterval interval, bool repeats, Block block)
{
    auto timer = std::make_shared<Timer>(interval, repeats, std::move(block));
    timer->schedule();
    return timer;
}

void Timer::schedule()
{
    auto loop = loop_.lock();
    if (!loop)
        return;
    // The loop holds the timer alive while it is scheduled, as the platform's run loop retains its timers.
    auto self = shared_from_this();
    // The captured pointer keeps the timer alive until the task runs or is cancelled, even with no
    // other owner.
    pending_ = loop->postAt(loop->now() + interval_, [self] {
        if (!self->valid_)
            return;
        self->block_(*self);
        // valid_ is checked again because the block may have invalidated the timer.
        if (self->repeats_ && self->valid_)
            self->schedule();
        else
            self->valid_ = false;
    });
}

void Timer::invalidate()
{
    if (!valid_)
        return;
    valid_ = false;
    if (auto loop = loop_.lock())
        loop->cancel(pending_);
    block_ = nullptr;
}

} // namespace platform
