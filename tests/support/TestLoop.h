#pragma once

#include "platform/foundation/RunLoop.h"

#include <functional>
#include <memory>

// Installs a main run loop with a manual clock for the life of one test, and puts the previous one back.
class TestLoop {
public:
    TestLoop();
    ~TestLoop();
    TestLoop(const TestLoop&) = delete;
    TestLoop& operator=(const TestLoop&) = delete;

    platform::RunLoop& loop() { return *loop_; }
    // Runs work (and moves the clock to due timers) until `done` holds or `seconds` of wall time pass.
    bool runUntil(const std::function<bool()>& done, double seconds = 10.0) { return loop_->runUntil(done, seconds); }
    void advance(double seconds) { loop_->advance(seconds); }
    void runUntilIdle() { loop_->runUntilIdle(); }

private:
    std::shared_ptr<platform::RunLoop> previous_;
    std::shared_ptr<platform::RunLoop> loop_;
};
