/*
 * Points the shared settings at data, cache and picture folders under the scratch folder and
 * resets the standard user defaults into the data folder. Starts both backends and publishes their
 * base URLs. Resets the switch and the status both at setup and at teardown.
 */
#include "tests/support/BackendEnvironment.h"

#include "backend/NetworkUtil.h"
#include "data/StatusBase.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/UserDefaults.h"

#include <stdexcept>

namespace {
void startOrThrow(devbackend::DevBackend& backend)
{
    auto started = backend.start();
    // A failed start throws with the backend's error text, so construction stops before any test
    // runs against it.
    if (!started)
        throw std::runtime_error("stand-in backend did not start: " + started.error());
}
} // namespace

BackendEnvironment::BackendEnvironment()
{
    auto& settings = platform::Settings::shared();
    settings.set("dataDirectory", (scratch / "data").string());
    settings.set("cacheDirectory", (scratch / "cache").string());
    settings.set("picturesDirectory", (scratch / "pictures").string());
    platform::UserDefaults::resetStandardUserDefaults(scratch / "data" / "defaults");
    startOrThrow(primary);
    startOrThrow(secondary);
    settings.set("primaryBaseURL", primary.baseURL());
    settings.set("secondaryBaseURL", secondary.baseURL());
    useSecondaryBaseURL = false;
    appStatus = StatusBase {};
}

BackendEnvironment::~BackendEnvironment()
{
    // What the test set reaches its scratch folder before the folder goes.
    platform::UserDefaults::standardUserDefaults().synchronize();
    primary.stop();
    secondary.stop();
    useSecondaryBaseURL = false;
    appStatus = StatusBase {};
}
