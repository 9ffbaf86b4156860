/*
 * Keeps one URL opener for the whole process behind a mutex: the first ask makes the desktop
 * opener, and any set, null included, replaces it for later asks.
 */
#include "platform/foundation/URLOpening.h"

#include <mutex>

namespace platform {

std::shared_ptr<URLOpening> makeDesktopURLOpener();

namespace {
std::mutex serviceMutex;
std::shared_ptr<URLOpening>& serviceSlot()
{
    static std::shared_ptr<URLOpening> service;
    return service;
}
} // namespace

std::shared_ptr<URLOpening> urlOpeningService()
{
    std::lock_guard lock(serviceMutex);
    auto& service = serviceSlot();
    if (!service)
        service = makeDesktopURLOpener();
    return service;
}

void setURLOpeningService(std::shared_ptr<URLOpening> service)
{
    std::lock_guard lock(serviceMutex);
    serviceSlot() = std::move(service);
}

} // namespace platform
