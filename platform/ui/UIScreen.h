#pragma once

#include "platform/ui/CGGeometry.h"

namespace platform {

// The phone's screen. Its size in points comes from the settings "screenWidth" and "screenHeight".
class UIScreen {
public:
    static UIScreen& main();
    CGRect bounds() const;
    double scale() const { return 1.0; }
};

} // namespace platform
