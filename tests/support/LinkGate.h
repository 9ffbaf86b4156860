#pragma once

#include <filesystem>
#include <functional>

// Stops a writer at the moment its file is written in full and still under its temporary name: the thread
// that is about to give such a file its name (link()) waits there for good. A test kills the process that
// holds threads here, as a crash in the middle of a save would. Only the process that sets the gate is
// affected; every other link goes through unchanged.
namespace LinkGate {
// Holds every link from a file whose path `held` accepts, calling `reached` with that path first (on the
// linking thread).
void hold(
    std::function<bool(const std::filesystem::path&)> held, std::function<void(const std::filesystem::path&)> reached);
} // namespace LinkGate
