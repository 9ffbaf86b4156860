#include "platform/ui/UIScreen.h"

#include "platform/foundation/Settings.h"

#include <cmath>
#include <iostream>

namespace platform {

namespace {
constexpr double smallestSide = 100, largestSide = 10000;

// A side the settings give, or the default with a message when it is none a screen can have.
double screenSide(const char* key, double fallback)
{
    double value = Settings::shared().number(key, fallback);
    if (std::isfinite(value) && value >= smallestSide && value <= largestSide)
        return value;
    static bool told = false;
    if (!told) {
        std::cerr << "the setting " << key << " (" << value << ") is no screen size between " << smallestSide << " and "
                  << largestSide << " points; using " << fallback << '\n';
        told = true;
    }
    return fallback;
}
} // namespace

UIScreen& UIScreen::main()
{
    static UIScreen screen;
    return screen;
}

CGRect UIScreen::bounds() const { return { 0, 0, screenSide("screenWidth", 375), screenSide("screenHeight", 812) }; }

} // namespace platform
