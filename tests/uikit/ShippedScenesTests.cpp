#include "app/AppClasses.h"
#include "platform/ui/SceneCheck.h"

#include <gtest/gtest.h>

namespace {
// Scenes connect outlets and actions by name; this is what keeps the names honest.
TEST(ShippedScenes, everyOutletAndActionResolves)
{
    linkAppClasses();
    const auto faults = platform::checkAllScenes();
    for (const auto& fault : faults)
        ADD_FAILURE() << fault;
}
} // namespace
