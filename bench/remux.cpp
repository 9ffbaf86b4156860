// The HD remux as the app runs it (the runner inside this process, libraries loaded) against spawning
// the ffmpeg program for the same "-i IN -codec copy OUT", on the same generated H.264/AAC files. Each
// iteration times both, in turns of order, and also the program's start alone ("ffmpeg -version": process,
// libraries, exit), so its remux work can be told from its start. Ratios are per iteration, printed as
// min / median / max.

#include "platform/foundation/Subprocess.h"
#include "platform/services/FFmpegRunner.h"

#include "bench/support/BenchSupport.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <fcntl.h>
#include <filesystem>
#include <iostream>
#include <map>
#include <mutex>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace {
struct Clip {
    const char* name;
    const char* size;
    int seconds;
};
const Clip clips[] = { { "10s_720p", "1280x720", 10 }, { "60s_1080p", "1920x1080", 60 } };

std::filesystem::path workFolder()
{
    static const auto folder = benchWorkFolder("remux");
    return folder;
}

// Generated once per run: 30 frames a second, AAC stereo, the index at the front as served files have it.
std::filesystem::path clipFile(const Clip& clip)
{
    static std::map<std::string, std::filesystem::path> made;
    auto found = made.find(clip.name);
    if (found != made.end())
        return found->second;
    auto path = workFolder() / (std::string(clip.name) + ".mp4");
    const std::string seconds = std::to_string(clip.seconds);
    auto result = platform::runSubprocess({ "ffmpeg", "-nostdin", "-hide_banner", "-loglevel", "error", "-y", "-f",
        "lavfi", "-i", std::string("testsrc2=size=") + clip.size + ":rate=30:duration=" + seconds, "-f", "lavfi", "-i",
        "sine=frequency=440:sample_rate=48000:duration=" + seconds, "-ac", "2", "-c:v", "libx264", "-preset",
        "veryfast", "-b:v", clip.size[0] == '1' && clip.size[1] == '9' ? "6M" : "3M", "-pix_fmt", "yuv420p", "-c:a",
        "aac", "-b:a", "128k", "-movflags", "+faststart", path.string() });
    if (!result.succeeded()) {
        std::cerr << "cannot generate " << path << "\n";
        std::exit(1);
    }
    return made.emplace(clip.name, path).first->second;
}

double inProcessRemux(const std::filesystem::path& input, const std::filesystem::path& output)
{
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false, succeeded = false;
    const auto start = std::chrono::steady_clock::now();
    platform::FFmpegRunner::shared().executeAsync(
        "-i " + input.string() + " -codec copy " + output.string(), [&](const platform::FFmpegOutcome& outcome) {
            std::lock_guard lock(mutex);
            finished = true;
            succeeded = outcome.succeeded();
            done.notify_all();
        });
    std::unique_lock lock(mutex);
    done.wait(lock, [&] { return finished; });
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!succeeded) {
        std::cerr << "in-process remux failed\n";
        std::exit(1);
    }
    return elapsed;
}

double spawnedRemux(const std::filesystem::path& input, const std::filesystem::path& output)
{
    return timedRun({ "ffmpeg", "-nostdin", "-hide_banner", "-loglevel", "error", "-i", input.string(), "-codec",
                        "copy", output.string() },
        "ffmpeg remux failed");
}

double programStart()
{
    return timedRun({ "ffmpeg", "-nostdin", "-hide_banner", "-loglevel", "error", "-version" }, "ffmpeg did not start");
}

// The previous output removed and the file system settled, so no run pays for another's leftovers.
void settle(const std::filesystem::path& output)
{
    std::filesystem::remove(output);
    int fd = ::open(workFolder().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::syncfs(fd);
        ::close(fd);
    }
}

void BM_RemuxInProcessVsSpawned(benchmark::State& state)
{
    const Clip& clip = clips[state.range(0)];
    const auto input = clipFile(clip);
    const auto output = workFolder() / "out.mov";
    settle(output);
    inProcessRemux(input, output); // warm-up of both, not counted
    settle(output);
    spawnedRemux(input, output);
    std::vector<double> own, spawned, starts, ratios;
    bool spawnedFirst = false;
    for (auto _ : state) {
        double inProcess = 0, program = 0;
        if (spawnedFirst) {
            settle(output);
            program = spawnedRemux(input, output);
        }
        settle(output);
        inProcess = inProcessRemux(input, output);
        if (!spawnedFirst) {
            settle(output);
            program = spawnedRemux(input, output);
        }
        spawnedFirst = !spawnedFirst;
        const double start = programStart();
        own.push_back(inProcess);
        spawned.push_back(program);
        starts.push_back(start);
        ratios.push_back(inProcess / program);
        state.SetIterationTime(inProcess);
    }
    std::filesystem::remove(output);
    state.SetLabel(clip.name);
    const std::string name = clip.name;
    const Spread ratio = spreadOf(ratios);
    printSpread(name + " in-process / ffmpeg program", ratio);
    // The program's remux work alone, from the medians: a single start varies too much to subtract it per run.
    const double work = median(spawned) - median(starts);
    if (work > 0)
        std::cout << name << " in-process / the program's time beyond its start (medians): " << median(own) / work
                  << "x" << std::endl;
    printSpread(name + " in-process", spreadOf(own), "s");
    printSpread(name + " ffmpeg program", spreadOf(spawned), "s");
    printSpread(name + " ffmpeg program's start (-version)", spreadOf(starts), "s");
    state.counters["in_process_ms"] = median(own) * 1000;
    state.counters["spawned_ms"] = median(spawned) * 1000;
    state.counters["start_ms"] = median(starts) * 1000;
    state.counters["ratio_min"] = ratio.min;
    state.counters["ratio_med"] = ratio.median;
    state.counters["ratio_max"] = ratio.max;
    state.counters["input_MB"] = static_cast<double>(std::filesystem::file_size(input)) / 1e6;
}
BENCHMARK(BM_RemuxInProcessVsSpawned)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(7);

long peakKiB()
{
    rusage usage {};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Peak memory after a few remuxes and after many more: a leak or a growing buffer shows as growth.
void BM_RemuxPeakMemory(benchmark::State& state)
{
    const Clip& clip = clips[state.range(0)];
    const auto input = clipFile(clip);
    const auto output = workFolder() / "mem.mov";
    long afterWarmUp = 0, atEnd = 0;
    for (auto _ : state) {
        for (int i = 0; i < 3; ++i) {
            std::filesystem::remove(output);
            inProcessRemux(input, output);
        }
        afterWarmUp = peakKiB();
        for (int i = 0; i < 20; ++i) {
            std::filesystem::remove(output);
            inProcessRemux(input, output);
        }
        atEnd = peakKiB();
    }
    std::filesystem::remove(output);
    state.SetLabel(clip.name);
    state.counters["peak_after_3_KiB"] = static_cast<double>(afterWarmUp);
    state.counters["peak_after_23_KiB"] = static_cast<double>(atEnd);
    state.counters["growth_KiB"] = static_cast<double>(atEnd - afterWarmUp);
}
BENCHMARK(BM_RemuxPeakMemory)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ignored;
    std::filesystem::remove_all(workFolder(), ignored);
    return 0;
}
