#pragma once

#include "platform/foundation/UUID.h"

#include <filesystem>
#include <mutex>
#include <optional>
#include <string>

namespace platform {

// The device the app runs on.
class UIDevice {
public:
    static UIDevice& currentDevice();

    // Stable for the installation: made once and kept in the app's data folder ("vendor-identifier").
    // Absent when it can be neither read nor stored, so that no identifier ever changes between runs.
    std::optional<UUID> identifierForVendor();
    // The operating system's name and release, from uname ("Linux", "6.1.0-18-amd64").
    std::string systemName() const;
    std::string systemVersion() const;
    // The machine's hardware name from uname's machine field ("x86_64"): every byte up to the first zero.
    std::string machine() const;

    // Forgets the identifier read so far (tests that move the data folder).
    void resetForTesting();

private:
    std::optional<UUID> loadOrCreateIdentifier(const std::filesystem::path& file) const;

    std::mutex mutex_;
    std::optional<UUID> vendorIdentifier_;
};

} // namespace platform
