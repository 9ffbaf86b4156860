/*
 * Drives a RunLoop from inside Qt. wake() coalesces any number of wakes into one queued service()
 * call on the application object. service() runs the due work, quits the local event loop once the
 * RunLoop stops, and otherwise re-arms one single-shot precise timer for the next deadline. run()
 * installs a local QEventLoop and timer that exist only for the duration of the call.
 */
#include "platform/desktop/QtRunLoopHost.h"

#include "platform/foundation/RunLoop.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <cmath>

namespace platform {

QtRunLoopHost::~QtRunLoopHost() = default;

void QtRunLoopHost::wake()
{
    // exchange lets only the first wake before a service queue a call; later wakes return until
    // service() clears the flag.
    if (queued_.exchange(true))
        return;
    auto* app = QCoreApplication::instance();
    if (!app)
        return;
    // Queued on the application object, which outlives every host; a host that is gone by then is skipped.
    std::weak_ptr<QtRunLoopHost> weak = weak_from_this();
    QMetaObject::invokeMethod(
        app,
        [weak] {
            if (auto host = weak.lock())
                host->service();
        },
        Qt::QueuedConnection);
}

void QtRunLoopHost::service()
{
    // The flag is cleared before the work runs, so a wake made during the work queues another
    // service.
    queued_ = false;
    if (!loop_)
        return;
    if (loop_->runUntilIdle() > 0 && afterWork_)
        afterWork_();
    if (loop_->isStopped()) {
        // Quitting the local loop lets run() return.
        events_->quit();
        return;
    }
    const double next = loop_->nextTimerDeadline();
    if (next < 0) {
        timer_->stop();
        return;
    }
    const double wait = std::max(0.0, next - loop_->now());
    // Rounding up to whole milliseconds keeps the timer from firing before the deadline; for
    // example, 1.2 ms becomes 2. The cap of 86,400,000 ms keeps the value within int range.
    timer_->start(static_cast<int>(std::min(std::ceil(wait * 1000), 86400000.0)));
}

void QtRunLoopHost::run(RunLoop& loop)
{
    QEventLoop events;
    QTimer timer;
    timer.setSingleShot(true);
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer, &QTimer::timeout, [this] { service(); });
    loop_ = &loop;
    events_ = &events;
    timer_ = &timer;
    // The first service runs work that is already due and arms the timer before the loop starts.
    service();
    if (!loop.isStopped())
        events.exec();
    // The pointers refer to locals of this call; once they are cleared, a late queued service
    // returns at once.
    loop_ = nullptr;
    events_ = nullptr;
    timer_ = nullptr;
}

} // namespace platform
