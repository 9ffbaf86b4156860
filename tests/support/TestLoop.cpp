#include "tests/support/TestLoop.h"

TestLoop::TestLoop()
    : previous_(platform::RunLoop::main())
    , loop_(platform::RunLoop::create(platform::RunLoop::ClockMode::manual))
{
    platform::RunLoop::setMain(loop_);
}

TestLoop::~TestLoop()
{
    // Work still queued may hold screens alive; run what is due so nothing leaks past the test.
    loop_->runUntilIdle();
    platform::RunLoop::setMain(previous_);
}
