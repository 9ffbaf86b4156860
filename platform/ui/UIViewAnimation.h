#pragma once

#include "platform/foundation/RunLoop.h"

#include <functional>
#include <memory>
#include <vector>

namespace platform {

class UIView;

// Block animations on the main run loop's clock. Headless views take their new values at once (as the
// model layer does on the phone); what runs over time is the animation's life: its completion reports
// finished after the duration, or unfinished when the animated view leaves its superview first.
// Animations that change nothing complete on the next turn of the run loop.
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
    static std::size_t runningCount();

private:
    static void finish(std::uint64_t id, bool finished);
};

} // namespace platform
