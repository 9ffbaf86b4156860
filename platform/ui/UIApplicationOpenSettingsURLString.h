#pragma once

namespace platform {

// The address of the app's own page in the system settings; opened through UIApplication like any URL.
inline constexpr const char* UIApplicationOpenSettingsURLString = "app-settings:";

} // namespace platform
