#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace platform {

// A random (version 4) UUID. Its text is the standard 36-character form: upper-case hexadecimal
// digits in groups of 8, 4, 4, 4 and 12 joined by hyphens.
class UUID {
public:
    using Bytes = std::array<std::uint8_t, 16>;

    // A fresh random UUID from the kernel's random source.
    UUID();
    explicit UUID(const Bytes& bytes)
        : bytes_(bytes)
    {
    }
    // Accepts either case; absent for anything but the 36-character form.
    static std::optional<UUID> fromString(const std::string& text);

    std::string uuidString() const;
    const Bytes& bytes() const { return bytes_; }
    bool operator==(const UUID&) const = default;

private:
    Bytes bytes_ {};
};

} // namespace platform
