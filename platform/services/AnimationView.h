#pragma once

#include "platform/foundation/RunLoop.h"
#include "platform/services/Animation.h"
#include "platform/ui/UIView.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace platform {

enum class AnimationLoopMode { playOnce, loop };

// A view that plays a vector animation (see Animation) on the main run loop's clock. A play runs from one
// point of progress to another, once or in a loop; it ends finished when a single play reaches its end,
// and cancelled when it is stopped, paused, replaced by another play, or when the view leaves its window.
// The completion of a play is called once, on the main thread, with `finished`. A looping play never
// finishes by itself. What the view draws at any moment is currentFrame(); dumps of the view tree show it.
class AnimationView : public UIView {
public:
    using Completion = std::function<void(bool finished)>;

    AnimationView() = default;
    explicit AnimationView(std::shared_ptr<const Animation> animation, std::string name = "");
    ~AnimationView() override;

    // The named animation of the main bundle, through the shared animation cache. When it cannot be read
    // the view has no animation (it draws nothing and its plays end at once, cancelled), and the reason is
    // printed to the error stream.
    static std::shared_ptr<AnimationView> named(const std::string& name);

    const std::shared_ptr<const Animation>& animation() const { return animation_; }
    const std::string& animationName() const { return name_; }
    // Ends a running play (cancelled) and shows the new animation at progress 0.
    void setAnimation(std::shared_ptr<const Animation> animation, std::string name = "");

    AnimationLoopMode loopMode() const { return loopMode_; }
    void setLoopMode(AnimationLoopMode mode) { loopMode_ = mode; }

    // Plays from the current progress (from 0 when at the end) to 1 in the view's loop mode.
    void play(Completion completion = {});
    void play(double fromProgress, double toProgress, AnimationLoopMode loopMode, Completion completion = {});
    // Ends the play (cancelled) and keeps the progress it had reached.
    void pause();
    // Ends the play (cancelled) and goes back to progress 0.
    void stop();

    bool isAnimationPlaying() const { return play_.has_value(); }
    double currentProgress() const;
    // Ends a running play (cancelled) and shows the animation at `progress`.
    void setCurrentProgress(double progress);
    AnimationFrame currentFrame() const;
    // Where the animation's box lies in the view's bounds under the content mode.
    CGRect animationRect() const;

    CGSize intrinsicContentSize() const override;
    void describe(std::ostream& out) const override;
    void didMoveToWindow() override;

private:
    struct Play {
        std::uint64_t id = 0;
        double from = 0;
        double to = 1;
        AnimationLoopMode mode = AnimationLoopMode::playOnce;
        bool playable = true; // false without an animation: the play ends at once, cancelled
        Completion completion;
        TimeInterval startedAt = 0;
        std::weak_ptr<RunLoop> loop;
        RunLoop::TimerId endTimer = 0;
    };
    double progressOf(const Play& play) const;
    double playDuration(const Play& play) const;
    void endPlay(bool finished, std::optional<double> progress);
    void finishPlay(std::uint64_t id);

    std::shared_ptr<const Animation> animation_;
    std::string name_;
    AnimationLoopMode loopMode_ = AnimationLoopMode::playOnce;
    double progress_ = 0; // while no play runs
    std::optional<Play> play_;
    std::uint64_t nextPlayId_ = 1;
    bool inWindow_ = false;
};

} // namespace platform
