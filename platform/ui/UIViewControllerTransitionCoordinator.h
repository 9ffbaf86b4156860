#pragma once

#include <functional>
#include <memory>
#include <vector>

namespace platform {

// What a transition tells the code that joins it.
struct UIViewControllerTransitionContext {
    bool isAnimated = true;
    bool isInteractive = false;
    bool isCancelled = false;
};

// Runs work alongside a container's animated transition and after it ends (also when a person gives an
// interactive transition up, which the context reports as cancelled).
class UIViewControllerTransitionCoordinator {
public:
    using Block = std::function<void(const UIViewControllerTransitionContext&)>;

    explicit UIViewControllerTransitionCoordinator(bool interactive) { context_.isInteractive = interactive; }

    // The alongside block runs at once, inside the transition's animation; the completion when it ends.
    bool animateAlongsideTransition(const Block& alongside, Block completion);
    const UIViewControllerTransitionContext& context() const { return context_; }

    // Called by the container when the transition ends.
    void complete(bool cancelled);

private:
    UIViewControllerTransitionContext context_;
    std::vector<Block> completions_;
    bool completed_ = false;
};

} // namespace platform
