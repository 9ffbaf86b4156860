/*
 * Holds the single registered front end in a function-local static; registering again replaces it,
 * and registering null makes UIApplicationMain run headless.
 */
#include "platform/ui/UIApplicationFrontEnd.h"

namespace platform {

namespace {
std::shared_ptr<UIApplicationFrontEnd>& frontEndSlot()
{
    static std::shared_ptr<UIApplicationFrontEnd> frontEnd;
    return frontEnd;
}
} // namespace

std::shared_ptr<UIApplicationFrontEnd> UIApplicationFrontEnd::registered() { return frontEndSlot(); }

void UIApplicationFrontEnd::registerFrontEnd(std::shared_ptr<UIApplicationFrontEnd> frontEnd)
{
    frontEndSlot() = std::move(frontEnd);
}

} // namespace platform
