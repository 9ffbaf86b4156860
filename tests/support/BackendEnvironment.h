#pragma once

#include "devbackend/DevBackend.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/TestLoop.h"

// What a test of the app against its backend stands on: a manual-clock main loop, a scratch folder for
// the user's data, cache and pictures, and two stand-in backends on free loopback ports wired in as the
// primary and the secondary base URL. The process-wide switch and status record start as at launch.
class BackendEnvironment {
public:
    BackendEnvironment();
    ~BackendEnvironment();

    TestLoop loop;
    ScratchFolder scratch;
    devbackend::DevBackend primary;
    devbackend::DevBackend secondary;
};
