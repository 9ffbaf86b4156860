#pragma once

#include "platform/foundation/RunLoop.h"
#include "platform/ui/UIViewPresentation.h"

#include <functional>
#include <memory>
#include <vector>

namespace platform {

class UIView;

// Block animations on the main run loop's clock. Headless views take their new values at once (as the
// model layer does on the phone); what runs over time is the animation's life: its completion reports
// finished after the duration, or unfinished when the animated view leaves its superview first.
// Animations that change nothing complete on the next turn of the run loop. Each animation records where
// its views started and where they go, so a front end that draws can show the values in between
// (`presentation`), eased in and out; a new animation of a view starts from what is on show.
class UIViewAnimation {
public:
    using Completion = std::function<void(bool finished)>;

    static void animate(TimeInterval duration, const std::function<void()>& animations, Completion completion = {},
        TimeInterval delay = 0);
    // Stops the animations that change `view` or a view inside it; their completions report unfinished.
    static void cancelAnimationsOf(const UIView& view);
    // Property setters report each change here; inside an animation block the view joins the animation.
    static void noteChange(UIView& view);
    static bool isInsideAnimationBlock();
    // The animation blocks still running.
    static std::size_t runningCount();

    // What `view` shows now when an animation moves it, at the main run loop's time.
    static std::optional<UIViewPresentation> presentation(const UIView& view);
    // Whether anything on show is moving now (a front end repaints only while it is).
    static bool anyMoving();
    // Moves what `view` shows from `from` to `to` over `duration` without touching its own values (a
    // container's transition slides its screens this way); the view shows its own values afterwards.
    static void animatePresentation(
        UIView& view, const UIViewPresentation& from, const UIViewPresentation& to, TimeInterval duration);
    // Shows `view` at `shown` until released, without touching its own values: an interactive transition
    // holds its screens where the finger has them. An animation started later shows over the hold.
    static void holdPresentation(UIView& view, const UIViewPresentation& shown);
    static void releasePresentation(const UIView& view);

private:
    static void finish(std::uint64_t id, bool finished);
};

} // namespace platform
