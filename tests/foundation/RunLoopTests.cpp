/*
 * Drives the main run loop through TestLoop, whose clock moves only when advanced. The tests check
 * deadline order of deferred work, the time a task sees when posted during an advance, delivery of
 * posts from other threads onto the main thread, per-task duration reports, the bound on runUntil,
 * and repeating timers and cancellation. Each test makes its own TestLoop.
 */
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Timer.h"
#include "tests/support/TestLoop.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

namespace {
using platform::DispatchQueue;
using platform::DispatchTime;

TEST(RunLoop, DeferredWorkRunsInDeadlineOrderOnlyWhenTheClockGetsThere)
{
    TestLoop test;
    std::vector<std::string> order;
    auto main = DispatchQueue::main();
    main.asyncAfter(DispatchTime::now() + 0.2, [&] { order.push_back("0.2"); });
    main.asyncAfter(DispatchTime::now() + 0.1, [&] { order.push_back("0.1 first"); });
    // Same deadline as the line before, so posting order must break the tie.
    main.asyncAfter(DispatchTime::now() + 0.1, [&] { order.push_back("0.1 second"); });
    main.async([&] { order.push_back("now"); });

    // Runs only what is due at the current time, so just the plain async task runs.
    test.runUntilIdle();
    EXPECT_EQ(order, std::vector<std::string> { "now" });
    // 0.15 passes both 0.1 deadlines but not 0.2.
    test.advance(0.15);
    EXPECT_EQ(order, (std::vector<std::string> { "now", "0.1 first", "0.1 second" }));
    test.advance(0.05);
    EXPECT_EQ(order.back(), "0.2");
    // 0.15 + 0.05 need not be exactly 0.2 in binary; EXPECT_DOUBLE_EQ allows a few units of
    // rounding.
    EXPECT_DOUBLE_EQ(test.loop().now(), 0.2);
}

TEST(RunLoop, TaskPostedWhileAdvancingSeesItsOwnTime)
{
    TestLoop test;
    std::vector<double> firedAt;
    DispatchQueue::main().asyncAfter(DispatchTime::now() + 0.1, [&] {
        firedAt.push_back(DispatchTime::now().seconds);
        // Scheduled from the first task's time 0.1, so it falls at 0.2, still inside the one
        // advance of 1.0.
        DispatchQueue::main().asyncAfter(
            DispatchTime::now() + 0.1, [&] { firedAt.push_back(DispatchTime::now().seconds); });
    });
    test.advance(1.0);
    ASSERT_EQ(firedAt.size(), 2u);
    EXPECT_DOUBLE_EQ(firedAt[0], 0.1);
    EXPECT_DOUBLE_EQ(firedAt[1], 0.2);
}

TEST(RunLoop, BackgroundResultsRunOnTheMainThreadOnly)
{
    TestLoop test;
    const auto mainThread = std::this_thread::get_id();
    int delivered = 0;
    bool onMain = true;
    std::vector<std::thread> workers;
    for (int i = 0; i < 8; ++i) {
        workers.emplace_back([loop = platform::RunLoop::main(), &delivered, &onMain, mainThread] {
            // delivered and onMain are touched only inside posted tasks, so they are checked only
            // where the main loop runs them.
            loop->post([&delivered, &onMain, mainThread] {
                onMain = onMain && std::this_thread::get_id() == mainThread;
                ++delivered;
            });
        });
    }
    // The workers are joined only after all eight posts have run on the main thread.
    EXPECT_TRUE(test.runUntil([&] { return delivered == 8; }));
    for (auto& w : workers)
        w.join();
    EXPECT_TRUE(onMain);
}

// A benchmark finds the main thread's longest stall from these reports: one per task or timer, each at
// least as long as the work took.
TEST(RunLoop, ReportsHowLongEachTaskTook)
{
    TestLoop test;
    std::vector<double> reported;
    test.loop().setTaskObserver([&](double seconds) { reported.push_back(seconds); });
    auto main = DispatchQueue::main();
    main.async([] {
        const auto start = std::chrono::steady_clock::now();
        // Busy-waits 20 ms of real time; the test clock does not move, but the reported duration
        // must cover it.
        while (std::chrono::steady_clock::now() - start < std::chrono::milliseconds(20)) { }
    });
    main.async([] {});
    main.asyncAfter(DispatchTime::now() + 0.1, [] {});
    test.runUntilIdle();
    test.advance(0.1);
    // One report each for the two async tasks and one for the deferred task that ran in the
    // advance.
    ASSERT_EQ(reported.size(), 3u);
    EXPECT_GE(reported[0], 0.02);
    EXPECT_LT(reported[1], reported[0]);

    // Passing nullptr removes the observer, so the next task adds no report.
    test.loop().setTaskObserver(nullptr);
    main.async([] {});
    test.runUntilIdle();
    EXPECT_EQ(reported.size(), 3u);
}

TEST(RunLoop, RunUntilGivesUpAfterItsBound)
{
    TestLoop test;
    // The second argument bounds the wait at 0.05 seconds; a condition that never holds gives
    // false.
    EXPECT_FALSE(test.loop().runUntil([] { return false; }, 0.05));
}

TEST(Timer, RepeatsUntilInvalidatedAndCancelledWorkNeverRuns)
{
    TestLoop test;
    int ticks = 0;
    // A 0.5-second repeating timer that invalidates itself on its third tick.
    auto timer = platform::Timer::scheduledTimer(0.5, true, [&](platform::Timer& t) {
        if (++ticks == 3)
            t.invalidate();
    });
    // Ten seconds would allow twenty ticks; invalidation stops it at three.
    test.advance(10);
    EXPECT_EQ(ticks, 3);
    EXPECT_FALSE(timer->isValid());

    bool ran = false;
    // asyncAfter returns an id that cancel takes, and cancelled work never runs.
    auto id = DispatchQueue::main().asyncAfter(DispatchTime::now() + 1, [&] { ran = true; });
    test.loop().cancel(id);
    test.advance(2);
    EXPECT_FALSE(ran);
}

} // namespace
