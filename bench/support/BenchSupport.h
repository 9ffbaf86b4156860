#pragma once

// What the benchmarks share: a scratch folder per run, generated media, the median of timings, the process's
// own memory figures and timed runs of other programs (curl, ffmpeg) for the same-run baselines.

#include <filesystem>
#include <string>
#include <vector>

// A folder under the temporary folder for this process, made on first use: "quorvi-bench-<name>-<pid>".
std::filesystem::path benchWorkFolder(const std::string& name);

// An H.264 video with AAC audio of about 10 MB a second (noise keeps it from compressing), 1280x720 at 30
// frames a second, its index at the front as served files have it. Made with the ffmpeg program; the run
// ends when that fails.
void makeNoisyVideo(const std::filesystem::path& file, int seconds);

double median(std::vector<double> values);

// A figure of /proc/self/status in KiB ("VmHWM", "VmRSS"); -1 when absent.
long procStatusKiB(const std::string& field);

// Runs a program (an argument vector, no shell) and returns its wall time in seconds; the run ends with
// `what` on the error stream when the program fails.
double timedRun(const std::vector<std::string>& arguments, const std::string& what);

// The lowest, middle and highest of a set of figures, a ratio per iteration say: on a shared machine the
// spread tells a real change from the noise of other work.
struct Spread {
    double min = 0;
    double median = 0;
    double max = 0;
};
Spread spreadOf(const std::vector<double>& values);

// One line on the standard output, "<what>: min / median / max <unit>", printed with the benchmark's table.
void printSpread(const std::string& what, const Spread& spread, const std::string& unit = "x");
