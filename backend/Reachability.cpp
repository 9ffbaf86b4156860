#include "backend/Reachability.h"

#include "platform/services/NetworkReachability.h"

#include <netinet/in.h>

bool Reachability::isConnectedToNetwork()
{
    // The any-address 0.0.0.0 asks whether the internet in general is reachable.
    sockaddr_in any {};
    any.sin_family = AF_INET;
    any.sin_port = 0;
    any.sin_addr.s_addr = htonl(INADDR_ANY);
    auto target = platform::NetworkReachability::createWithAddress(any);
    if (!target)
        return false;
    auto flags = target->flags();
    // A route that must first bring its link up does not count: a request now would fail.
    return flags && flags->reachable && !flags->connectionRequired;
}
