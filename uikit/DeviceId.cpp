/*
 * Caches the vendor identifier's text on the first call, falling back to "device-id" when the
 * platform gives none.
 */
#include "uikit/DeviceId.h"

#include "platform/services/UIDevice.h"

const std::string& deviceId()
{
    static const std::string identifier = [] {
        auto uuid = platform::UIDevice::currentDevice().identifierForVendor();
        return uuid ? uuid->uuidString() : std::string("device-id");
    }();
    return identifier;
}
