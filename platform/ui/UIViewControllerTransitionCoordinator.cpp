/*
 * Runs alongside blocks at once inside a 0.35 second animation, keeps completion blocks, and fires
 * each one when complete is first called.
 */
#include "platform/ui/UIViewControllerTransitionCoordinator.h"

#include "platform/ui/UIViewAnimation.h"

namespace platform {

bool UIViewControllerTransitionCoordinator::animateAlongsideTransition(const Block& alongside, Block completion)
{
    if (completed_)
        return false;
    if (alongside)
        UIViewAnimation::animate(0.35, [&] { alongside(context_); });
    if (completion)
        completions_.push_back(std::move(completion));
    return true;
}

void UIViewControllerTransitionCoordinator::complete(bool cancelled)
{
    if (completed_)
        return;
    completed_ = true;
    context_.isCancelled = cancelled;
    // Moving the list out empties completions_ before the blocks run, and completed_ already
    // refuses new ones.
    auto completions = std::move(completions_);
    for (auto& c : completions)
        c(context_);
}

} // namespace platform
