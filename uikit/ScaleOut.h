#pragma once

#include <functional>
#include <memory>

namespace platform {
class UIView;
}

// How the popup and the promotion leave: their card grows to 1.1 and fades out in 0.1 s; `finished` runs
// once the animation has run to its end (never when it was cut off).
void scaleOut(const std::shared_ptr<platform::UIView>& content, std::function<void()> finished);
