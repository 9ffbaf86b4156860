/*
 * Builds the current storefront from the stored country setting, or none when that setting is
 * empty.
 */
#include "platform/services/SKStorefront.h"

#include "platform/foundation/Settings.h"

namespace platform {

std::optional<SKStorefront> SKStorefront::current()
{
    auto code = Settings::shared().string("storefrontCountry");
    if (code.empty())
        return std::nullopt;
    return SKStorefront(std::move(code));
}

} // namespace platform
