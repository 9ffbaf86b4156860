#pragma once

#include "platform/ui/UIView.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

// FIXME: stands in for the platform's vector animation player until that lands in platform/services. It
// reads the animation file from the app's resources ("animations/<name>.json") and keeps the playback
// state, but draws nothing: a looping play never ends by itself and is cancelled when the view leaves its
// window, as the player does.
class LoadingAnimationView : public platform::UIView {
public:
    enum class LoopMode { playOnce, loop };
    using Completion = std::function<void(bool finished)>;

    // A view for the named animation; one whose file is missing or unreadable plays nothing.
    static std::shared_ptr<LoadingAnimationView> named(const std::string& name);

    const std::string& animationName() const { return name_; }
    // The length of one play from progress 0 to 1, absent when the animation could not be read.
    std::optional<double> duration() const { return duration_; }

    void play(double fromProgress, double toProgress, LoopMode loopMode, Completion completion);
    void stop();
    bool isAnimationPlaying() const { return playing_; }
    LoopMode loopMode() const { return loopMode_; }

    void didMoveToWindow() override;
    void describe(std::ostream& out) const override;

private:
    std::string name_;
    std::optional<double> duration_;
    bool playing_ = false;
    LoopMode loopMode_ = LoopMode::playOnce;
    Completion completion_;
};
