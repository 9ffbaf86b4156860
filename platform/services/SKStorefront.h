#pragma once

#include <optional>
#include <string>

namespace platform {

// The store's storefront for this user: its country code (three letters, "USA") comes from the setting
// "storefrontCountry"; there is no storefront when the setting is missing or empty.
class SKStorefront {
public:
    static std::optional<SKStorefront> current();
    const std::string& countryCode() const { return countryCode_; }

private:
    explicit SKStorefront(std::string countryCode)
        : countryCode_(std::move(countryCode))
    {
    }
    std::string countryCode_;
};

} // namespace platform
