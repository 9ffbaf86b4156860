#pragma once

#include "platform/services/NetworkReachability.h"

#include <memory>
#include <optional>

// Stands in for the system's reachability flags for the life of one test: online until told otherwise.
// Puts the system source back at the end.
class FakeNetwork {
public:
    FakeNetwork();
    ~FakeNetwork();
    FakeNetwork(const FakeNetwork&) = delete;
    FakeNetwork& operator=(const FakeNetwork&) = delete;

    void setOnline() { setFlags(platform::NetworkReachabilityFlags { .reachable = true }); }
    // Airplane mode: no route at all.
    void setOffline() { setFlags(platform::NetworkReachabilityFlags {}); }
    // The flags as the system would report them; absent when the system cannot be asked.
    void setFlags(std::optional<platform::NetworkReachabilityFlags> flags);
    int reads() const;

private:
    class Source;
    std::shared_ptr<Source> source_;
};
