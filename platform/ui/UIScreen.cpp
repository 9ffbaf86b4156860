#include "platform/ui/UIScreen.h"

#include "platform/foundation/Settings.h"

namespace platform {

UIScreen& UIScreen::main()
{
    static UIScreen screen;
    return screen;
}

CGRect UIScreen::bounds() const
{
    auto& settings = Settings::shared();
    double width = settings.number("screenWidth", 375);
    double height = settings.number("screenHeight", 812);
    return { 0, 0, width > 0 ? width : 375, height > 0 ? height : 812 };
}

} // namespace platform
