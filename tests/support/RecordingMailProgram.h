#pragma once

#include "tests/support/ScratchFolder.h"

#include <filesystem>
#include <string>

// A mail transfer program for the life of one test: a small script, set as the device's mail program, that
// keeps its arguments and the message it got on its standard input, then exits with the given status. The
// settings go back to "no mail program" at the end.
class RecordingMailProgram {
public:
    explicit RecordingMailProgram(int exitStatus = 0);
    ~RecordingMailProgram();
    RecordingMailProgram(const RecordingMailProgram&) = delete;
    RecordingMailProgram& operator=(const RecordingMailProgram&) = delete;

    bool received() const { return std::filesystem::exists(folder_ / "message"); }
    std::string message() const;
    // One argument per line.
    std::string arguments() const;

private:
    ScratchFolder folder_;
};
