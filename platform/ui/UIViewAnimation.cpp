#include "platform/ui/UIViewAnimation.h"

#include "platform/ui/UIView.h"

#include <algorithm>

namespace platform {

namespace {

struct Running {
    std::uint64_t id;
    std::vector<std::weak_ptr<NSObject>> views;
    UIViewAnimation::Completion completion;
    RunLoop::TimerId timer = 0;
    std::weak_ptr<RunLoop> loop;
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
    Running building { s.nextId++, {}, std::move(completion), 0, RunLoop::main() };
    s.blocks.push_back(&building);
    if (animations)
        animations();
    s.blocks.pop_back();

    auto loop = RunLoop::main();
    const auto id = building.id;
    if (building.views.empty()) {
        if (building.completion)
            loop->post([c = std::move(building.completion)] { c(true); });
        return;
    }
    building.timer
        = loop->postAt(loop->now() + std::max(0.0, delay) + std::max(0.0, duration), [id] { finish(id, true); });
    s.running.push_back(std::move(building));
}

void UIViewAnimation::finish(std::uint64_t id, bool finished)
{
    auto& s = state();
    auto it = std::find_if(s.running.begin(), s.running.end(), [&](const Running& r) { return r.id == id; });
    if (it == s.running.end())
        return;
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
    auto& views = s.blocks.back()->views;
    bool known = std::any_of(
        views.begin(), views.end(), [&](const std::weak_ptr<NSObject>& w) { return w.lock().get() == &view; });
    if (!known)
        views.push_back(weak);
}

bool UIViewAnimation::isInsideAnimationBlock() { return !state().blocks.empty(); }

std::size_t UIViewAnimation::runningCount() { return state().running.size(); }

} // namespace platform
