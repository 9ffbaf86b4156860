// The wait that every check that something did not happen stands on: it must not end while a request the
// app would still send is due, and it must end when what is left is only a timer beyond its horizon.
#include "backend/NetworkUtil.h"
#include "platform/foundation/Timer.h"
#include "tests/support/BackendEnvironment.h"
#include "tests/support/SettledWait.h"

#include <gtest/gtest.h>

namespace {
using devbackend::Endpoint;

class SettledWait : public ::testing::Test {
protected:
    // Sends a home request `delay` seconds of the loop's clock from now; `answered` once its answer has run.
    void sendAfter(double delay, bool& answered)
    {
        auto& loop = env.loop.loop();
        loop.postAt(loop.now() + delay, [&answered] {
            NetworkUtil::requestHomeResponse("alice", [&answered](std::optional<HomeInputBase>) { answered = true; });
        });
    }

    BackendEnvironment env;
};

TEST_F(SettledWait, aRequestSentFromATimerWithinTheHorizonHasArrivedAndBeenAnswered)
{
    bool first = false, second = false;
    sendAfter(0.3, first);
    // A timer that the first timer's work sets, as an animation's end sets off the next step.
    env.loop.loop().postAt(0.5, [&] { sendAfter(1.5, second); });
    ASSERT_TRUE(waitUntilSettled(env, {}, 5));
    EXPECT_EQ(env.primary.requests(Endpoint::home).size(), 2u);
    EXPECT_TRUE(first);
    EXPECT_TRUE(second);
    EXPECT_DOUBLE_EQ(env.loop.loop().now(), 2.0) << "the clock stops at the last timer, not at the horizon";
}

TEST_F(SettledWait, aTimerBeyondTheHorizonWaitsForTheTest)
{
    bool answered = false;
    sendAfter(6, answered);
    ASSERT_TRUE(waitUntilSettled(env, {}, 5));
    EXPECT_EQ(env.primary.requestCount(), 0u);
    EXPECT_EQ(env.loop.loop().now(), 0.0);
    env.loop.advance(6);
    ASSERT_TRUE(waitUntilSettled(env, {}, 5));
    EXPECT_TRUE(answered);
}

TEST_F(SettledWait, aRepeatingTimerRunsOnlyUpToTheHorizon)
{
    int fired = 0;
    auto timer = platform::Timer::scheduledTimer(0.5, true, [&](platform::Timer&) { ++fired; });
    ASSERT_TRUE(waitUntilSettled(env, {}, 3, 2));
    EXPECT_EQ(fired, 6);
    EXPECT_TRUE(timer->isValid());
    timer->invalidate();
}
} // namespace
