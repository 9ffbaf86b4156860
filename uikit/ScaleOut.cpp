/*
 * Animates a view out by enlarging and fading it, and calls back only after an animation that
 * completed.
 */
#include "uikit/ScaleOut.h"

#include "platform/ui/UIView.h"

void scaleOut(const std::shared_ptr<platform::UIView>& content, std::function<void()> finished)
{
    platform::UIView::animate(
        0.1,
        [content] {
            content->setTransform(platform::CGAffineTransform::scale(1.1, 1.1));
            content->setAlpha(0);
        },
        [finished = std::move(finished)](bool done) {
            // An empty callback is skipped.
            if (done && finished)
                finished();
        });
}
