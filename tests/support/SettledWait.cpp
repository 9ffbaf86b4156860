#include "tests/support/SettledWait.h"

#include "platform/foundation/HTTPClient.h"
#include "tests/support/BackendEnvironment.h"

bool waitUntilSettled(BackendEnvironment& env, const std::function<void()>& eachTurn, double bound)
{
    auto& loop = env.loop.loop();
    auto settled = [&] {
        if (eachTurn)
            eachTurn();
        // In this order: a transfer posts its result before it stops counting, so once the client counts
        // none, every result is queued, and a queue that has nothing left to run has delivered them all.
        return platform::HTTPClient::shared().transfersInFlight() == 0 && env.primary.requestsInProgress() == 0
            && env.secondary.requestsInProgress() == 0 && loop.runUntilIdle() == 0;
    };
    return loop.runUntil(settled, bound, false);
}
