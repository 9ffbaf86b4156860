#include "platform/ui/SceneCheck.h"
#include "uikit/UIKitClasses.h"

#include <gtest/gtest.h>

namespace {
// Scenes connect outlets and actions by name; this is what keeps the names honest.
TEST(ShippedScenes, everyOutletAndActionResolves)
{
    linkUIKitClasses();
    const auto faults = platform::checkAllScenes();
    for (const auto& fault : faults)
        ADD_FAILURE() << fault;
}
} // namespace
