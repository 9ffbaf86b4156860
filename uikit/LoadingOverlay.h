#pragma once

namespace platform {
class UIView;
class UIViewController;
}

// Marks the loading overlay on the key window.
constexpr int loadingOverlayTag = 475647;

// Dims the whole key window and shows the looping "loading" animation in a small box centred on `view`'s
// centre. The overlay takes every touch. A second call while an overlay exists does nothing, so one
// removeLoadingOverlay always clears it.
void showLoadingOverlay(platform::UIView& view);

// Removes the loading overlay from the key window and lets the screen's root view take touches again.
void removeLoadingOverlay(platform::UIViewController& screen);
// Removes the loading overlay from the key window alone: for an answer whose screen has gone meanwhile, since
// an overlay left behind would take every touch of the window for good.
void removeLoadingOverlay();
