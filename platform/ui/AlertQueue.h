#pragma once

#include <deque>
#include <functional>
#include <memory>

namespace platform {

class UIView;
class UIWindow;

// One alert at a time in a window: an alert or popup raised while another is on show waits, and appears once
// that one (and every one raised before it) has closed, in the order raised. A card is on show from shown()
// until it leaves the window.
class AlertQueue {
public:
    // The queue of `window` (made on first use, gone with the window).
    static AlertQueue& of(UIWindow& window);
    // A view left `window`: when that closed the card on show, the next one gets its turn on the next turn
    // of the run loop (the closing code finishes first, as a dismissal does).
    static void viewLeft(UIWindow& window);

    explicit AlertQueue(std::weak_ptr<UIWindow> window)
        : window_(std::move(window))
    {
    }

    // Runs `show` now when nothing is on show or waiting (or from inside a turn), else on its turn. `show`
    // may find that it has nothing left to show; the turn then passes on.
    void raise(std::function<void()> show);
    // Marks `card` (in this window) as the one on show.
    void shown(const std::shared_ptr<UIView>& card);
    bool isShowing() const;
    // The card on show in the window, if any.
    std::shared_ptr<UIView> cardOnShow() const;
    std::size_t waiting() const { return waiting_.size(); }

private:
    void runTurn(std::function<void()> show);
    void scheduleTurn();
    void advance();

    std::weak_ptr<UIWindow> window_;
    std::weak_ptr<UIView> onShow_;
    std::deque<std::function<void()>> waiting_;
    bool inTurn_ = false;
    bool turnScheduled_ = false;
};

} // namespace platform
