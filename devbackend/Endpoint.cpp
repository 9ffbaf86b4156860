/*
 * Translates each Endpoint to the name that tests and fault scripts use for it, and a name back to
 * its Endpoint.
 */
#include "devbackend/Endpoint.h"

namespace devbackend {

std::string_view endpointName(Endpoint endpoint)
{
    switch (endpoint) {
    case Endpoint::status:
        return "status";
    case Endpoint::home:
        return "home";
    case Endpoint::post:
        return "post";
    case Endpoint::userFeed:
        return "userFeed";
    case Endpoint::musicFeed:
        return "musicFeed";
    case Endpoint::collectionFeed:
        return "collectionFeed";
    case Endpoint::media:
        return "media";
    }
    return "unknown";
}

std::optional<Endpoint> endpointNamed(std::string_view name)
{
    // The name must match exactly, so "Status" or "user_feed" finds nothing and gives nullopt.
    for (auto endpoint : allEndpoints) {
        if (endpointName(endpoint) == name)
            return endpoint;
    }
    return std::nullopt;
}

} // namespace devbackend
