#pragma once

#include "platform/ui/UIColor.h"

// The app's named colours, read from its colour assets once per run.
class Colors {
public:
    Colors() = delete;

    static const platform::UIColor& PrimaryDark();
    static const platform::UIColor& PrimaryGray();
};
