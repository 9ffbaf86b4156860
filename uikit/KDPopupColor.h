#pragma once

// The colour of a popup button's label.
enum class KDPopupColor { blue, black, red };
