/*
 * Keeps scripted faults per endpoint under one mutex. next() hands out the front of the endpoint's
 * queue and falls back to its standing fault once the queue is empty.
 */
#include "devbackend/Faults.h"

namespace devbackend {

void Faults::push(Endpoint endpoint, Fault fault)
{
    std::lock_guard lock(mutex_);
    queued_[endpoint].push_back(std::move(fault));
}

void Faults::setAlways(Endpoint endpoint, std::optional<Fault> fault)
{
    std::lock_guard lock(mutex_);
    if (fault)
        always_[endpoint] = std::move(*fault);
    else
        always_.erase(endpoint);
}

void Faults::clear()
{
    std::lock_guard lock(mutex_);
    queued_.clear();
    always_.clear();
}

std::optional<Fault> Faults::next(Endpoint endpoint)
{
    std::lock_guard lock(mutex_);
    if (auto it = queued_.find(endpoint); it != queued_.end() && !it->second.empty()) {
        // Moved out and popped under the same lock, so two requests arriving together never get
        // the same queued fault.
        Fault fault = std::move(it->second.front());
        it->second.pop_front();
        return fault;
    }
    if (auto it = always_.find(endpoint); it != always_.end())
        return it->second;
    return std::nullopt;
}

std::size_t Faults::queued(Endpoint endpoint) const
{
    std::lock_guard lock(mutex_);
    auto it = queued_.find(endpoint);
    return it == queued_.end() ? 0 : it->second.size();
}

} // namespace devbackend
