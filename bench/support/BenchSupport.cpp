/*
 * Helpers the benchmarks share: a scratch folder per process, a test video made with ffmpeg, the
 * median and the min/median/max of timings, memory figures from /proc/self/status and timed runs
 * of other programs. makeNoisyVideo goes through timedRun, so a failed ffmpeg ends the process
 * like any failed run. spreadOf uses median, and printSpread formats what spreadOf returns.
 */
#include "bench/support/BenchSupport.h"

#include "platform/foundation/Subprocess.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iostream>
#include <unistd.h>

std::filesystem::path benchWorkFolder(const std::string& name)
{
    // The process id in the name keeps concurrent runs of the same benchmark apart.
    // create_directories does nothing when the folder already exists.
    auto path = std::filesystem::temp_directory_path() / ("quorvi-bench-" + name + "-" + std::to_string(::getpid()));
    std::filesystem::create_directories(path);
    return path;
}

void makeNoisyVideo(const std::filesystem::path& file, int seconds)
{
    const std::string duration = "duration=" + std::to_string(seconds);
    // Noise drawn anew each frame (allf=t) keeps x264 from compressing the video. The bitrate is
    // pinned at 80M, and +faststart moves the index to the front.
    timedRun({ "ffmpeg", "-nostdin", "-hide_banner", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                 "testsrc2=size=1280x720:rate=30:" + duration, "-f", "lavfi", "-i",
                 "sine=frequency=440:sample_rate=48000:" + duration, "-vf", "noise=alls=60:allf=t", "-c:v", "libx264",
                 "-preset", "ultrafast", "-b:v", "80M", "-maxrate", "80M", "-bufsize", "40M", "-pix_fmt", "yuv420p",
                 "-c:a", "aac", "-b:a", "128k", "-movflags", "+faststart", file.string() },
        "cannot generate " + file.string());
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    // An odd count takes the middle value and an even count the mean of the two middle ones:
    // {1,3,5,7} gives (3+5)/2 = 4.
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

long procStatusKiB(const std::string& field)
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        // Matches the field and a colon only at the start of a line. stol skips the spaces and
        // stops at " kB", so "VmRSS:   1234 kB" gives 1234.
        if (line.rfind(field + ":", 0) == 0)
            return std::stol(line.substr(field.size() + 1));
    }
    return -1;
}

double timedRun(const std::vector<std::string>& arguments, const std::string& what)
{
    const auto start = std::chrono::steady_clock::now();
    auto result = platform::runSubprocess(arguments);
    // The time includes starting the process and is taken on the steady clock, so clock changes do
    // not shift it.
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!result.succeeded()) {
        std::cerr << what << "\n";
        std::exit(1);
    }
    return elapsed;
}

Spread spreadOf(const std::vector<double>& values)
{
    // An empty set gives zeros for all three figures.
    if (values.empty())
        return {};
    const auto [low, high] = std::minmax_element(values.begin(), values.end());
    return { *low, median(values), *high };
}

void printSpread(const std::string& what, const Spread& spread, const std::string& unit)
{
    const auto flags = std::cout.flags();
    // Uses two decimals when the highest figure is below 10 and one otherwise. The old flags and
    // precision are restored afterwards so later output keeps its format.
    const auto precision = std::cout.precision(spread.max < 10 ? 2 : 1);
    std::cout << std::fixed << what << ": " << spread.min << " / " << spread.median << " / " << spread.max << " "
              << unit << " (min / median / max)" << std::endl;
    std::cout.flags(flags);
    std::cout.precision(precision);
}
