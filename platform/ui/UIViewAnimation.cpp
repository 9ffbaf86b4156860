/*
 * Keeps one process-wide list of running animations and a stack of blocks under construction.
 * `animate` runs the caller's block while its record is on the stack, so each property setter's
 * `noteChange` adds the view and its starting presentation to the innermost block. Once the block
 * returns, the end values are read from the views, and a main-loop timer calls `finish`, which
 * removes the record and runs its completion. `presentation` and `anyMoving` read the list to
 * interpolate, while presentation-only and held records reuse the same list without completions.
 */
#include "platform/ui/UIViewAnimation.h"

#include "platform/ui/UIView.h"

#include <algorithm>

namespace platform {

namespace {

// One view's way through an animation.
struct Track {
    std::weak_ptr<NSObject> view;
    UIViewPresentation from;
    UIViewPresentation to;
};

// `views` lists each view once for cancellation and `tracks` holds its start and end; for held
// records `duration` is 0, so they never move.
struct Running {
    std::uint64_t id;
    std::vector<std::weak_ptr<NSObject>> views;
    UIViewAnimation::Completion completion;
    RunLoop::TimerId timer = 0;
    std::weak_ptr<RunLoop> loop;
    std::vector<Track> tracks;
    TimeInterval start = 0;
    TimeInterval duration = 0;
    bool presentationOnly = false;
    bool held = false; // shown until released, not over time
};

struct State {
    std::vector<Running> running;
    std::vector<Running*> blocks; // animation blocks being built, innermost last
    std::uint64_t nextId = 1;
};

State& state()
{
    static State s;
    return s;
}

} // namespace

void UIViewAnimation::animate(
    TimeInterval duration, const std::function<void()>& animations, Completion completion, TimeInterval delay)
{
    auto& s = state();
    // `blocks` points at this stack object only until the pop below, before it is moved into
    // `running`.
    Running building { s.nextId++, {}, std::move(completion), 0, RunLoop::main(), {}, 0, 0, false };
    s.blocks.push_back(&building);
    if (animations)
        animations();
    s.blocks.pop_back();

    auto loop = RunLoop::main();
    const auto id = building.id;
    // A block that changed no view still completes asynchronously, reporting finished.
    if (building.views.empty()) {
        if (building.completion)
            loop->post([c = std::move(building.completion)] { c(true); });
        return;
    }
    building.start = loop->now() + std::max(0.0, delay);
    building.duration = std::max(0.0, duration);
    // Setters have already applied their new values, so the views' own values now are the end of
    // each track.
    for (auto& track : building.tracks)
        if (auto view = std::dynamic_pointer_cast<UIView>(track.view.lock()))
            track.to = UIViewPresentation::of(*view);
    building.timer = loop->postAt(building.start + building.duration, [id] { finish(id, true); });
    s.running.push_back(std::move(building));
}

void UIViewAnimation::finish(std::uint64_t id, bool finished)
{
    auto& s = state();
    auto it = std::find_if(s.running.begin(), s.running.end(), [&](const Running& r) { return r.id == id; });
    if (it == s.running.end())
        return;
    // The record is erased before the completion runs, since a completion may start or finish
    // animations and change `running`.
    auto completion = std::move(it->completion);
    s.running.erase(it);
    if (completion)
        completion(finished);
}

void UIViewAnimation::cancelAnimationsOf(const UIView& view)
{
    auto& s = state();
    std::vector<std::uint64_t> cancelled;
    for (auto& r : s.running) {
        bool touches = std::any_of(r.views.begin(), r.views.end(), [&](const std::weak_ptr<NSObject>& weak) {
            auto v = std::dynamic_pointer_cast<UIView>(weak.lock());
            return v && (v.get() == &view || v->isDescendantOf(&view));
        });
        // The record stays in `running`, and its presentation stays on show, until the posted
        // `finish` removes it.
        if (touches) {
            if (auto loop = r.loop.lock())
                loop->cancel(r.timer);
            cancelled.push_back(r.id);
        }
    }
    // The completions run later, as the platform reports interrupted animations on a later turn.
    for (auto id : cancelled)
        RunLoop::main()->post([id] { finish(id, false); });
}

void UIViewAnimation::noteChange(UIView& view)
{
    auto& s = state();
    if (s.blocks.empty())
        return;
    auto weak = view.weak_from_this();
    if (weak.expired())
        return; // a view still being constructed has nothing on screen to animate
    // Nested blocks attach the view only to the innermost one.
    auto& views = s.blocks.back()->views;
    bool known = std::any_of(
        views.begin(), views.end(), [&](const std::weak_ptr<NSObject>& w) { return w.lock().get() == &view; });
    if (!known) {
        views.push_back(weak);
        // The setter has not changed the view yet: what shows now is where the animation starts.
        s.blocks.back()->tracks.push_back({ weak, presentation(view).value_or(UIViewPresentation::of(view)), {} });
    }
}

namespace {
// The platform's default curve: slow at both ends.
double easeInOut(double t) { return t * t * (3 - 2 * t); }

double progressOf(const Running& running)
{
    auto loop = running.loop.lock();
    // A zero duration or a gone loop shows the end values; during a delay the clamp keeps progress
    // at 0.
    if (!loop || running.duration <= 0)
        return 1;
    return easeInOut(std::clamp((loop->now() - running.start) / running.duration, 0.0, 1.0));
}
} // namespace

std::optional<UIViewPresentation> UIViewAnimation::presentation(const UIView& view)
{
    // The latest animation of the view wins; it started from what the earlier ones showed.
    const auto& running = state().running;
    // Searching from the newest record lets a later animation show over an earlier one or over a
    // hold.
    for (auto it = running.rbegin(); it != running.rend(); ++it)
        for (const auto& track : it->tracks)
            if (track.view.lock().get() == &view)
                return track.from.interpolated(track.to, progressOf(*it));
    return std::nullopt;
}

bool UIViewAnimation::anyMoving()
{
    for (const auto& r : state().running)
        if (r.duration > 0 && !r.tracks.empty()) {
            auto loop = r.loop.lock();
            if (loop && loop->now() < r.start + r.duration)
                return true;
        }
    return false;
}

void UIViewAnimation::animatePresentation(
    UIView& view, const UIViewPresentation& from, const UIViewPresentation& to, TimeInterval duration)
{
    auto weak = view.weak_from_this();
    if (weak.expired() || duration <= 0)
        return;
    auto& s = state();
    auto loop = RunLoop::main();
    // `presentationOnly` keeps this out of `runningCount`; there is no completion.
    Running running { s.nextId++, { weak }, {}, 0, loop, { { weak, from, to } }, loop->now(), duration, true };
    const auto id = running.id;
    running.timer = loop->postAt(running.start + duration, [id] { finish(id, true); });
    s.running.push_back(std::move(running));
}

void UIViewAnimation::holdPresentation(UIView& view, const UIViewPresentation& shown)
{
    auto weak = view.weak_from_this();
    if (weak.expired())
        return;
    // Releasing first keeps at most one hold per view.
    releasePresentation(view);
    auto& s = state();
    auto loop = RunLoop::main();
    // There is no timer: the record stays until `releasePresentation`, showing `shown` because
    // from and to are equal.
    s.running.push_back({ s.nextId++, { weak }, {}, 0, loop, { { weak, shown, shown } }, loop->now(), 0, true, true });
}

void UIViewAnimation::releasePresentation(const UIView& view)
{
    std::erase_if(state().running, [&](const Running& r) {
        // Only holds are removed; timed animations are left to `finish`.
        if (!r.held || r.tracks.empty())
            return false;
        auto held = r.tracks.front().view.lock();
        return !held || held.get() == &view; // a hold on a view that is gone goes too
    });
}

bool UIViewAnimation::isInsideAnimationBlock() { return !state().blocks.empty(); }

std::size_t UIViewAnimation::runningCount()
{
    const auto& running = state().running;
    // Only block animations from `animate` are counted, not presentation-only moves or holds.
    return static_cast<std::size_t>(
        std::count_if(running.begin(), running.end(), [](const Running& r) { return !r.presentationOnly; }));
}

} // namespace platform
