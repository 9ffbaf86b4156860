#include "tests/support/SettledWait.h"

#include "platform/foundation/HTTPClient.h"
#include "tests/support/BackendEnvironment.h"

#include <chrono>

bool waitUntilSettled(BackendEnvironment& env, const std::function<void()>& eachTurn, double horizon, double bound)
{
    auto& loop = env.loop.loop();
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::duration<double>(bound);
    const double until = loop.now() + horizon;
    auto quiet = [&] {
        if (eachTurn)
            eachTurn();
        // In this order: a transfer posts its result before it stops counting, so once the client counts
        // none, every result is queued, and a queue that has nothing left to run has delivered them all.
        return platform::HTTPClient::shared().transfersInFlight() == 0 && env.primary.requestsInProgress() == 0
            && env.secondary.requestsInProgress() == 0 && loop.runUntilIdle() == 0;
    };
    for (;;) {
        // The clock stands while anything is on its way: an answer arrives before a timer of the app fires,
        // as it does in the running app, where answers take milliseconds and timers a good part of a second.
        const double left = std::chrono::duration<double>(giveUp - std::chrono::steady_clock::now()).count();
        if (left <= 0 || !loop.runUntil(quiet, left, false))
            return false;
        const double next = loop.nextTimerDeadline();
        if (next < 0 || next > until)
            return true;
        loop.advanceTo(next);
    }
}
