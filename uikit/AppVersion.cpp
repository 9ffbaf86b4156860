/*
 * Reads the main bundle's short version string once, caching it; empty when absent.
 */
#include "uikit/AppVersion.h"

#include "platform/foundation/Bundle.h"

const std::string& appVersion()
{
    static const std::string version = platform::Bundle::main().infoString("CFBundleShortVersionString").value_or("");
    return version;
}
