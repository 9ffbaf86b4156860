/*
 * Swaps the process's URL opening service for one that answers from a set of schemes and records
 * every URL it is asked to open. The constructor keeps the service in place and installs its own,
 * and the destructor puts the kept one back. A single mutex guards both the schemes and the opened
 * list, so a test can change or read them while the service is installed.
 */
#include "tests/support/RecordingURLOpener.h"

class RecordingURLOpener::Service : public platform::URLOpening {
public:
    bool canOpenURL(const std::string& url) override
    {
        std::lock_guard lock(mutex);
        // The scheme is whatever comes before the first colon, so "mailto:x" gives "mailto". A URL
        // with no colon is compared whole, because find returns npos and substr then takes the
        // entire string.
        return schemes.count(url.substr(0, url.find(':'))) > 0;
    }
    void open(const std::string& url, std::function<void(bool)> completion) override
    {
        // Asked before taking the lock, because canOpenURL locks the same non-recursive mutex
        // itself. The completion also runs outside the lock, and it gets true only for an openable
        // scheme, although every URL is recorded.
        bool handled = canOpenURL(url);
        {
            std::lock_guard lock(mutex);
            opened.push_back(url);
        }
        if (completion)
            completion(handled);
    }

    mutable std::mutex mutex;
    std::set<std::string> schemes;
    std::vector<std::string> opened;
};

RecordingURLOpener::RecordingURLOpener(std::set<std::string> openableSchemes)
    : service_(std::make_shared<Service>())
    , previous_(platform::urlOpeningService())
{
    setOpenableSchemes(std::move(openableSchemes));
    platform::setURLOpeningService(service_);
}

RecordingURLOpener::~RecordingURLOpener() { platform::setURLOpeningService(previous_); }

void RecordingURLOpener::setOpenableSchemes(std::set<std::string> schemes)
{
    std::lock_guard lock(service_->mutex);
    service_->schemes = std::move(schemes);
}

std::vector<std::string> RecordingURLOpener::opened() const
{
    std::lock_guard lock(service_->mutex);
    return service_->opened;
}
