/*
 * Installs a shared source in NetworkReachability that answers every address with the flags the
 * test set last, and counts each query.
 */
#include "tests/support/FakeNetwork.h"

class FakeNetwork::Source : public platform::NetworkReachabilityFlagSource {
public:
    std::optional<platform::NetworkReachabilityFlags> flagsForAddress(const sockaddr_in&) override
    {
        ++reads;
        return flags;
    }
    std::optional<platform::NetworkReachabilityFlags> flags;
    int reads = 0;
};

FakeNetwork::FakeNetwork()
    : source_(std::make_shared<Source>())
{
    // The flags are set before the source is installed, so no query meets its empty flags.
    setOnline();
    platform::NetworkReachability::setFlagSource(source_);
}

FakeNetwork::~FakeNetwork() { platform::NetworkReachability::setFlagSource(nullptr); }

void FakeNetwork::setFlags(std::optional<platform::NetworkReachabilityFlags> flags) { source_->flags = flags; }

int FakeNetwork::reads() const { return source_->reads; }
