#pragma once

#include "platform/foundation/Expected.h"
#include "platform/foundation/WorkQueue.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace platform {

// What one run of the runner came to.
struct FFmpegOutcome {
    int returnCode = 0; // 0 when the run succeeded, as the ffmpeg program's exit status
    std::string failure; // why it failed (empty on success)
    bool succeeded() const { return returnCode == 0; }
};

// A stream copy from one container into another, as "-i IN -codec copy OUT" asks for.
struct RemuxCommand {
    std::filesystem::path input;
    std::filesystem::path output;
};

// Runs ffmpeg command lines with FFmpeg's own libraries, inside this process, on a thread of its own.
// Exactly one command is understood: "-i IN -codec copy OUT", a stream copy (no re-encoding) of the
// input's best video stream, best audio stream and subtitles into the container that OUT's extension
// names (QuickTime for .mov). Anything else is refused with an error and not run. An existing OUT is
// never overwritten, and a failed run leaves no OUT behind.
class FFmpegRunner {
public:
    using Completion = std::function<void(const FFmpegOutcome&)>;

    static FFmpegRunner& shared();
    FFmpegRunner();
    // Finishes the commands already handed over, then stops the thread.
    ~FFmpegRunner();
    FFmpegRunner(const FFmpegRunner&) = delete;
    FFmpegRunner& operator=(const FFmpegRunner&) = delete;

    // Returns at once; the completion is called exactly once, on the runner's thread, also for a
    // refused command line.
    void executeAsync(const std::string& commandLine, Completion completion);
    void executeAsync(const std::vector<std::string>& arguments, Completion completion);

    // The paths of "-i IN -codec copy OUT" (paths may hold spaces), or why the line is refused.
    static Expected<RemuxCommand, std::string> parseCommandLine(const std::string& commandLine);
    static Expected<RemuxCommand, std::string> parseArguments(const std::vector<std::string>& arguments);
    // The stream copy itself, on the calling thread.
    static FFmpegOutcome remux(const RemuxCommand& command);

private:
    void enqueue(Expected<RemuxCommand, std::string> command, Completion completion);

    WorkQueue queue_ { 1, WorkQueue::WaitingJobsAtEnd::finish };
};

} // namespace platform
