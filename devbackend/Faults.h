#pragma once

#include "devbackend/Endpoint.h"
#include "devbackend/Fault.h"

#include <deque>
#include <map>
#include <mutex>
#include <optional>

namespace devbackend {

// The faults scripted for each endpoint: a queue consumed one per request, then an optional fault that
// applies to every further request. Safe to use from the test's thread and the server's threads at once.
class Faults {
public:
    void push(Endpoint endpoint, Fault fault);
    void setAlways(Endpoint endpoint, std::optional<Fault> fault);
    void clear();

    // The fault for the request that just arrived; consumes a queued one.
    std::optional<Fault> next(Endpoint endpoint);
    std::size_t queued(Endpoint endpoint) const;

private:
    mutable std::mutex mutex_;
    std::map<Endpoint, std::deque<Fault>> queued_;
    std::map<Endpoint, Fault> always_;
};

} // namespace devbackend
