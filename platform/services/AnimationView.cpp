/*
 * Plays an Animation by time rather than by stepping: a play records its start on the main run
 * loop's clock, and currentProgress works out the progress from the elapsed time whenever it is
 * asked. At most one play exists at a time, and every way of ending one goes through endPlay,
 * which stores the reached progress in progress_, cancels the end timer and calls the completion.
 * A single play schedules a timer that calls finishPlay with the play's id, so a timer left from
 * an earlier play does nothing. The registration at the end lets scenes set "animation" and
 * "loopMode".
 */
#include "platform/services/AnimationView.h"

#include "platform/services/AnimationCache.h"
#include "platform/ui/ClassRegistry.h"
#include "platform/ui/UIWindow.h"

#include <algorithm>
#include <cmath>
#include <iomanip>
#include <iostream>

namespace platform {

namespace {
// Non-finite values become 0 first, since std::clamp would pass a NaN straight through.
double clampProgress(double progress) { return std::isfinite(progress) ? std::clamp(progress, 0.0, 1.0) : 0.0; }
} // namespace

AnimationView::AnimationView(std::shared_ptr<const Animation> animation, std::string name)
    : animation_(std::move(animation))
    , name_(std::move(name))
{
    // The view's frame starts at the animation's own size; without an animation the default frame
    // is kept.
    if (animation_)
        setFrame({ 0, 0, animation_->size().width, animation_->size().height });
}

AnimationView::~AnimationView()
{
    // A pending end timer is cancelled while its loop still exists; if it fired anyway, its weak
    // pointer would find no view.
    if (play_ && play_->endTimer)
        if (auto loop = play_->loop.lock())
            loop->cancel(play_->endTimer);
}

std::shared_ptr<AnimationView> AnimationView::named(const std::string& name)
{
    auto animation = AnimationCache::shared().animationNamed(name);
    if (!animation) {
        std::cerr << "AnimationView: no animation \"" << name << "\": " << animation.error() << '\n';
        // A name that fails still yields a view, with no animation, so callers never get null.
        return std::make_shared<AnimationView>();
    }
    return std::make_shared<AnimationView>(animation.value(), name);
}

void AnimationView::setAnimation(std::shared_ptr<const Animation> animation, std::string name)
{
    // The ended play leaves progress at 0, and its completion is called with false.
    endPlay(false, 0.0);
    animation_ = std::move(animation);
    name_ = std::move(name);
    progress_ = 0;
}

void AnimationView::play(Completion completion)
{
    // A play at or past the end starts again from 0; otherwise it resumes. For example, after a
    // pause at 0.4 it runs from 0.4 to 1 for 60% of the duration.
    const double from = currentProgress();
    play(from < 1 ? from : 0, 1, loopMode_, std::move(completion));
}

void AnimationView::play(double fromProgress, double toProgress, AnimationLoopMode loopMode, Completion completion)
{
    // The previous play ends cancelled and keeps the progress it reached.
    endPlay(false, std::nullopt);
    auto loop = RunLoop::main();
    Play play;
    play.id = nextPlayId_++;
    play.from = clampProgress(fromProgress);
    play.to = clampProgress(toProgress);
    play.mode = loopMode;
    play.completion = std::move(completion);
    play.startedAt = loop->now();
    play.loop = loop;
    // Without an animation the play has no length, so the timer below ends it at once, as
    // cancelled.
    play.playable = animation_ != nullptr;
    // Only a single play, or a loop of no length, gets an end timer; a looping play runs until
    // something ends it.
    if (loopMode == AnimationLoopMode::playOnce || playDuration(play) <= 0) {
        // A loop over no time would never get anywhere: it ends at once, as a single play of no length does.
        std::weak_ptr<AnimationView> weak = sharedAs<AnimationView>();
        play.endTimer = loop->postAt(play.startedAt + playDuration(play), [weak, id = play.id] {
            if (auto view = weak.lock())
                view->finishPlay(id);
        });
    }
    play_ = std::move(play);
}

void AnimationView::pause() { endPlay(false, std::nullopt); }

void AnimationView::stop() { endPlay(false, 0.0); }

void AnimationView::setCurrentProgress(double progress) { endPlay(false, clampProgress(progress)); }

double AnimationView::playDuration(const Play& play) const
{
    // The length in seconds scales with the span covered; for example, duration 2 from 0.25 to
    // 0.75 takes 1 second, and a backward play takes as long as the forward one.
    return animation_ ? animation_->duration() * std::fabs(play.to - play.from) : 0.0;
}

double AnimationView::progressOf(const Play& play) const
{
    auto loop = play.loop.lock();
    const double length = playDuration(play);
    // With the loop gone, or a play of no length, progress stays at the start.
    if (!loop || length <= 0)
        return play.from;
    const double elapsed = std::max(0.0, loop->now() - play.startedAt);
    // A loop wraps the elapsed time and a single play stops at its end. For example, with a length
    // of 1 s from 0 to 1 and 2.5 s elapsed, a loop is at 0.5 and a single play at 1.
    const double fraction
        = play.mode == AnimationLoopMode::loop ? std::fmod(elapsed, length) / length : std::min(1.0, elapsed / length);
    return play.from + (play.to - play.from) * fraction;
}

double AnimationView::currentProgress() const { return play_ ? progressOf(*play_) : progress_; }

void AnimationView::finishPlay(std::uint64_t id)
{
    if (!play_ || play_->id != id)
        return;
    play_->endTimer = 0;
    // A playable play ends finished at its target; a play without an animation ends cancelled and
    // keeps the stored progress.
    endPlay(play_->playable, play_->playable ? play_->to : progress_);
}

void AnimationView::endPlay(bool finished, std::optional<double> progress)
{
    if (!play_) {
        if (progress)
            progress_ = *progress;
        return;
    }
    // The play is moved out and play_ cleared before the completion runs, so a completion that
    // starts a new play is not undone by this call.
    Play ended = std::move(*play_);
    // Without a given progress, the progress reached is worked out from the moved play before it
    // is dropped.
    progress_ = progress ? *progress : progressOf(ended);
    play_.reset();
    if (ended.endTimer)
        if (auto loop = ended.loop.lock())
            loop->cancel(ended.endTimer);
    if (ended.completion)
        ended.completion(finished);
}

AnimationFrame AnimationView::currentFrame() const
{
    // With no animation, the frame carries only the progress.
    if (!animation_)
        return AnimationFrame { {}, currentProgress(), {} };
    return animation_->frameAt(currentProgress());
}

CGRect AnimationView::animationRect() const
{
    const CGRect box = bounds();
    if (!animation_)
        return box;
    const CGSize size = animation_->size();
    // Per-axis factors from the animation's size to the bounds. For example, bounds of 200x100 and
    // an animation of 100x100 give sx 2 and sy 1, so aspect fit uses 1 and aspect fill uses 2.
    const double sx = box.width() / size.width;
    const double sy = box.height() / size.height;
    double scaleX = 1, scaleY = 1;
    switch (contentMode()) {
    case UIViewContentMode::scaleToFill:
        return box;
    case UIViewContentMode::scaleAspectFit:
        scaleX = scaleY = std::min(sx, sy);
        break;
    case UIViewContentMode::scaleAspectFill:
        scaleX = scaleY = std::max(sx, sy);
        break;
    default:
        break; // the other modes place the animation at its own size
    }
    const CGSize drawn { size.width * scaleX, size.height * scaleY };
    // The drawn box is centred by default; top, bottom, left and right pin one axis and keep the
    // other centred.
    double x = box.midX() - drawn.width / 2, y = box.midY() - drawn.height / 2;
    switch (contentMode()) {
    case UIViewContentMode::top:
        y = box.minY();
        break;
    case UIViewContentMode::bottom:
        y = box.maxY() - drawn.height;
        break;
    case UIViewContentMode::left:
        x = box.minX();
        break;
    case UIViewContentMode::right:
        x = box.maxX() - drawn.width;
        break;
    default:
        break;
    }
    return { x, y, drawn.width, drawn.height };
}

CGSize AnimationView::intrinsicContentSize() const { return animation_ ? animation_->size() : CGSize { -1, -1 }; }

void AnimationView::didMoveToWindow()
{
    const bool inWindow = window() != nullptr;
    // Off screen nothing is seen to play; the play ends so that nothing keeps running for a view that left.
    if (inWindow_ && !inWindow)
        pause();
    // The last state is remembered, so only a move out of a window pauses; moving into one starts
    // nothing.
    inWindow_ = inWindow;
}

void AnimationView::describe(std::ostream& out) const
{
    UIView::describe(out);
    out << " animation=" << (name_.empty() ? (animation_ ? "unnamed" : "none") : name_);
    if (play_)
        out << (play_->mode == AnimationLoopMode::loop ? " playing-loop" : " playing");
    // The precision is changed only for the progress and then restored, so later output on the
    // caller's stream keeps its format.
    const auto precision = out.precision(3);
    out << " progress=" << currentProgress();
    out.precision(precision);
    if (animation_)
        out << " [" << currentFrame() << "]";
}

} // namespace platform

using platform::AnimationView;

QV_REGISTER_CLASS(AnimationView, UIView)
{
    // An unknown name throws a SceneError with the cache's reason, instead of leaving the view
    // without an animation.
    c.property("animation", [](AnimationView& view, const nlohmann::json& value) {
        if (!value.is_string())
            throw platform::SceneError("expected an animation name");
        auto animation = platform::AnimationCache::shared().animationNamed(value.get<std::string>());
        if (!animation)
            throw platform::SceneError(animation.error());
        view.setAnimation(animation.value(), value.get<std::string>());
    });
    c.property("loopMode", [](AnimationView& view, const nlohmann::json& value) {
        // Any other value, a non-string included, throws.
        if (value == "loop")
            view.setLoopMode(platform::AnimationLoopMode::loop);
        else if (value == "playOnce")
            view.setLoopMode(platform::AnimationLoopMode::playOnce);
        else
            throw platform::SceneError("expected \"loop\" or \"playOnce\"");
    });
}
