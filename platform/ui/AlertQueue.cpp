/*
 * Keeps one AlertQueue per window in a process-wide list keyed by weak window pointers. raise runs
 * a show at once or queues it, and shown records the card on display. viewLeft schedules advance
 * on the main run loop, which runs waiting shows in order until one puts a card on show.
 */
#include "platform/ui/AlertQueue.h"

#include "platform/foundation/RunLoop.h"
#include "platform/ui/UIWindow.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace platform {

namespace {
// Windows are few; a queue lives as long as its window.
std::vector<std::pair<std::weak_ptr<UIWindow>, std::unique_ptr<AlertQueue>>>& queues()
{
    static std::vector<std::pair<std::weak_ptr<UIWindow>, std::unique_ptr<AlertQueue>>> all;
    // Entries whose window is gone are pruned on every access, which destroys their queues.
    std::erase_if(all, [](const auto& entry) { return entry.first.expired(); });
    return all;
}

AlertQueue* find(const UIWindow& window)
{
    for (auto& [owner, queue] : queues())
        if (owner.lock().get() == &window)
            return queue.get();
    return nullptr;
}
} // namespace

AlertQueue& AlertQueue::of(UIWindow& window)
{
    if (auto* queue = find(window))
        return *queue;
    auto weak = window.weakAs<UIWindow>();
    return *queues().emplace_back(weak, std::make_unique<AlertQueue>(weak)).second;
}

void AlertQueue::viewLeft(UIWindow& window)
{
    if (auto* queue = find(window); queue && !queue->waiting_.empty() && !queue->isShowing())
        queue->scheduleTurn();
}

std::shared_ptr<UIView> AlertQueue::cardOnShow() const { return isShowing() ? onShow_.lock() : nullptr; }

bool AlertQueue::isShowing() const
{
    auto card = onShow_.lock();
    auto window = window_.lock();
    // A card counts as on show only while it is still in this queue's window, so leaving the
    // window ends its turn.
    return card && window && card->window() == window;
}

void AlertQueue::raise(std::function<void()> show)
{
    // A raise made from inside a turn runs at once instead of queueing behind the turn that is
    // making it.
    if (inTurn_ || (!isShowing() && waiting_.empty())) {
        runTurn(std::move(show));
        return;
    }
    waiting_.push_back(std::move(show));
}

void AlertQueue::runTurn(std::function<void()> show)
{
    // Saving the outer flag lets turns nest: the inner turn restores true, not false.
    const bool outer = inTurn_;
    inTurn_ = true;
    show();
    inTurn_ = outer;
}

void AlertQueue::shown(const std::shared_ptr<UIView>& card) { onShow_ = card; }

void AlertQueue::scheduleTurn()
{
    // Several views leaving in one pass post only one advance.
    if (turnScheduled_)
        return;
    turnScheduled_ = true;
    RunLoop::main()->post([weak = window_] {
        // The queue is looked up again through the window, because the window may be gone by the
        // time the post runs.
        if (auto window = weak.lock())
            of(*window).advance();
    });
}

void AlertQueue::advance()
{
    turnScheduled_ = false;
    // One that finds nothing left to show passes the turn to the next.
    while (!isShowing() && !waiting_.empty()) {
        auto show = std::move(waiting_.front());
        waiting_.pop_front();
        runTurn(std::move(show));
    }
}

} // namespace platform
