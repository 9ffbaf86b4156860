#pragma once

// The font weight of a popup button's label: regular, medium and semibold.
enum class KDPopupWeight { thin, medium, bold };
