#include "platform/foundation/BackgroundWriteback.h"

#include <algorithm>
#include <condition_variable>
#include <fcntl.h>
#include <mutex>
#include <thread>
#include <unistd.h>

namespace platform {

struct BackgroundWriteback::State {
    State(int descriptor, off_t writebackStep, off_t trailing)
        : step(std::max<off_t>(writebackStep, 1))
        // Above the two steps in flight, so that a waiting writer is always woken.
        , maxTrailing(std::max(trailing, 4 * step))
        , fd(::fcntl(descriptor, F_DUPFD_CLOEXEC, 0))
    {
    }
    ~State()
    {
        if (fd >= 0)
            ::close(fd);
    }

    void work()
    {
        std::unique_lock lock(mutex);
        for (;;) {
            changed.wait(lock, [this] { return wanted > started || ending; });
            if (wanted > started) {
                const off_t from = started, to = wanted;
                started = to;
                lock.unlock();
                ::sync_file_range(fd, from, to - from, SYNC_FILE_RANGE_WRITE);
                lock.lock();
            }
            if (ending && wanted <= started)
                return;
            // At most two steps in flight: waiting for the older ones tells the writer how far the disk is.
            if (started - onDisk > 2 * step && !ending) {
                const off_t upTo = started - 2 * step;
                lock.unlock();
                ::sync_file_range(fd, 0, upTo, SYNC_FILE_RANGE_WAIT_BEFORE);
                lock.lock();
                onDisk = std::max(onDisk, upTo);
                changed.notify_all();
            }
        }
    }

    const off_t step;
    const off_t maxTrailing;
    const int fd;
    std::mutex mutex;
    std::condition_variable changed;
    off_t size = 0; // what the file holds
    off_t wanted = 0; // what the thread is asked to start writing
    off_t started = 0; // what the thread has started writing
    off_t onDisk = 0; // what has been written, as far as the thread waited for it
    bool ending = false;
};

BackgroundWriteback::BackgroundWriteback(int fd, off_t step, off_t maxTrailing)
    : state_(std::make_shared<State>(fd, step, maxTrailing))
{
    if (state_->fd < 0) {
        state_.reset();
        return;
    }
    // The thread holds the state, so it may outlive this object: nobody waits for its last hand-over.
    std::thread([state = state_] { state->work(); }).detach();
}

BackgroundWriteback::~BackgroundWriteback()
{
    if (!state_)
        return;
    std::lock_guard lock(state_->mutex);
    state_->ending = true;
    state_->changed.notify_all();
}

void BackgroundWriteback::grew(off_t size)
{
    if (!state_)
        return;
    State& state = *state_;
    std::unique_lock lock(state.mutex);
    state.size = std::max(state.size, size);
    if (state.size - state.wanted >= state.step) {
        state.wanted = state.size;
        state.changed.notify_all();
    }
    // The disk falls behind only when it is slower than the writer; then the writer waits for it.
    state.changed.wait(lock, [&state] { return state.size - state.onDisk <= state.maxTrailing; });
}

void BackgroundWriteback::finished()
{
    if (!state_)
        return;
    std::lock_guard lock(state_->mutex);
    state_->wanted = state_->size;
    state_->changed.notify_all();
}

} // namespace platform
