#pragma once

// The look of a popup card and of its separators.
enum class KDBackgroundStyle { light, lightBlur, dark, darkblur };
