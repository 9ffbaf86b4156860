/*
 * Declares the enums for a status bar's style and for how a modal screen is presented.
 */
#pragma once

namespace platform {

enum class UIStatusBarStyle { defaultStyle = 0, lightContent = 1, darkContent = 3 };

enum class UIModalPresentationStyle { automatic, pageSheet, fullScreen, overFullScreen, overCurrentContext, formSheet };

} // namespace platform
