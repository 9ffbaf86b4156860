#pragma once

#include <string>
#include <system_error>
#include <vector>

namespace platform {

// Runs another program with an argument vector (posix_spawnp, never a shell), so no text given to it
// is ever read as shell syntax. The first argument names the program; PATH is searched.
struct SubprocessOptions {
    std::string input; // written to the program's standard input, which is then closed
    bool captureOutput = false; // standard output comes back in the result; otherwise it is discarded
    bool quietErrors = false; // standard error goes to /dev/null instead of ours
};

struct SubprocessResult {
    std::error_code startError; // set when the program could not be started at all
    int exitStatus = -1; // the exit status, or -1 when it did not exit normally
    std::string output;
    bool succeeded() const { return !startError && exitStatus == 0; }
};

SubprocessResult runSubprocess(const std::vector<std::string>& arguments, const SubprocessOptions& options = {});

} // namespace platform
