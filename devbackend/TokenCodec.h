#pragma once

#include "data/ScrambleTables.h"
#include "platform/foundation/Expected.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace devbackend {

// What a request token carries: 13 distinct numbers (letter pairs at fixed places of its first 100 letters)
// and the client's time in milliseconds (one letter at each of those numbers' places in the last 124).
struct RequestToken {
    std::array<int, 13> numbers {};
    std::string timeText; // 13 digits
    std::int64_t milliseconds = 0;
};

// What a status authKey carries: the app version, the locale's region and the storefront country.
struct StatusAuthKey {
    std::string version;
    std::string region;
    std::string country;
};

// Each decoder checks everything the encoding promises; the error names the first broken promise.
platform::Expected<RequestToken, std::string> decodeToken(std::string_view token, const ScrambleTables& tables);
platform::Expected<StatusAuthKey, std::string> decodeAuthKey(std::string_view authKey, const ScrambleTables& tables);

// The same with the tables of the shared settings.
platform::Expected<RequestToken, std::string> decodeToken(std::string_view token);
platform::Expected<StatusAuthKey, std::string> decodeAuthKey(std::string_view authKey);

} // namespace devbackend
