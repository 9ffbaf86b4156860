#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace devbackend {

// The interfaces the server answers, as tests name them when they script faults or read the request log.
enum class Endpoint { status, home, post, userFeed, musicFeed, collectionFeed, media };

inline constexpr std::array allEndpoints { Endpoint::status, Endpoint::home, Endpoint::post, Endpoint::userFeed,
    Endpoint::musicFeed, Endpoint::collectionFeed, Endpoint::media };

std::string_view endpointName(Endpoint endpoint);
std::optional<Endpoint> endpointNamed(std::string_view name);

} // namespace devbackend
