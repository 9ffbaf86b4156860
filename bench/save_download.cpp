// A 200 MB video saved through the download helper (transfer spooled to the temporary folder, working
// file, photo library, all of it durable on the disk) against fetching the same address with the curl
// program into a file, and against curl followed by fdatasync of its file (curl alone leaves the bytes in
// the page cache). All come from the stand-in backend on loopback in the same process run. Each iteration
// times the save and curl back to back, in turns of order (a run that follows another's disk writing is
// slower), after a warm-up of each that is not counted; what the previous iteration left is removed and
// the file system settled before the timing starts. The ratios are per iteration, printed as min / median
// / max. Peak memory is the whole process's high-water mark of resident memory (VmHWM), never reset.

#include "devbackend/DevBackend.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/Subprocess.h"
#include "saving/DownloadHelper.h"

#include "bench/support/BenchApp.h"
#include "bench/support/BenchSupport.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {
std::filesystem::path workFolder()
{
    static const auto folder = benchWorkFolder("save");
    return folder;
}

// About 200 MB of H.264 (noise keeps it from compressing) with AAC audio, index at the front.
std::filesystem::path bigVideo()
{
    static const auto path = [] {
        auto file = workFolder() / "big.mp4";
        makeNoisyVideo(file, 20);
        return file;
    }();
    return path;
}

devbackend::DevBackend& backend()
{
    static devbackend::DevBackend* server = [] {
        auto* made = new devbackend::DevBackend();
        if (!made->start() || !made->media().registerFile("big.mp4", bigVideo())) {
            std::cerr << "stand-in backend did not start\n";
            std::exit(1);
        }
        return made;
    }();
    return *server;
}

double saveThroughDownload(const std::string& url)
{
    auto loop = platform::RunLoop::main();
    bool done = false;
    DownloadStatus status = DownloadStatus::otherError;
    const auto start = std::chrono::steady_clock::now();
    DownloadHelper::shared().download(url, false, true, nullptr, "", [&](DownloadStatus result) {
        status = result;
        done = true;
    });
    loop->runUntil([&] { return done; }, 600);
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (status != DownloadStatus::success) {
        std::cerr << "the save failed: " << status << "\n";
        std::exit(1);
    }
    return elapsed;
}

// The same file made durable as the save makes its own: its data synced to the disk.
double syncFile(const std::filesystem::path& path)
{
    const auto start = std::chrono::steady_clock::now();
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 || ::fdatasync(fd) != 0) {
        std::cerr << "cannot sync " << path << "\n";
        std::exit(1);
    }
    ::close(fd);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double fetchWithCurl(const std::string& url, const std::filesystem::path& output)
{
    return timedRun({ "curl", "--silent", "--show-error", "--fail", "-o", output.string(), url }, "curl failed");
}

// Deleting the last iteration's 200 MB files leaves the file system work (freed blocks, the journal) that
// the next sync would otherwise pay for; it is done here, outside every timing.
void settle(const std::filesystem::path& library, const std::filesystem::path& curlOutput)
{
    std::filesystem::remove_all(library);
    std::filesystem::remove(curlOutput);
    int fd = ::open(workFolder().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::syncfs(fd);
        ::close(fd);
    }
}

void BM_SaveDownloadVsCurl(benchmark::State& state)
{
    platform::RunLoop::setMain(platform::RunLoop::create(platform::RunLoop::ClockMode::real));
    pointFoldersAt(workFolder());
    const std::string url = backend().mediaURL("big.mp4");
    const auto curlOutput = workFolder() / "curl.mp4";
    const auto library = platform::Settings::shared().picturesDirectory();
    std::streambuf* console = std::cout.rdbuf(nullptr); // the helper's console lines are not the figure
    settle(library, curlOutput);
    saveThroughDownload(url);
    fetchWithCurl(url, curlOutput);
    syncFile(curlOutput);
    std::vector<double> saved, fetched, fetchedAndSynced, toCurl, toCurlSync;
    bool curlFirst = false;
    for (auto _ : state) {
        settle(library, curlOutput);
        double own = 0, other = 0, synced = 0;
        auto runCurl = [&] {
            other = fetchWithCurl(url, curlOutput);
            synced = other + syncFile(curlOutput);
        };
        if (curlFirst)
            runCurl();
        own = saveThroughDownload(url);
        if (!curlFirst)
            runCurl();
        curlFirst = !curlFirst;
        saved.push_back(own);
        fetched.push_back(other);
        fetchedAndSynced.push_back(synced);
        toCurl.push_back(own / other);
        toCurlSync.push_back(own / synced);
        state.SetIterationTime(own);
    }
    std::cout.rdbuf(console);
    settle(library, curlOutput);
    const Spread vsCurl = spreadOf(toCurl), vsCurlSync = spreadOf(toCurlSync);
    printSpread("durable save / curl -o", vsCurl);
    printSpread("durable save / curl -o + fdatasync", vsCurlSync);
    printSpread("durable save", spreadOf(saved), "s");
    printSpread("curl -o", spreadOf(fetched), "s");
    printSpread("curl -o + fdatasync", spreadOf(fetchedAndSynced), "s");
    state.counters["save_ms"] = median(saved) * 1000;
    state.counters["curl_ms"] = median(fetched) * 1000;
    state.counters["curl_sync_ms"] = median(fetchedAndSynced) * 1000;
    state.counters["vs_curl_min"] = vsCurl.min;
    state.counters["vs_curl_med"] = vsCurl.median;
    state.counters["vs_curl_max"] = vsCurl.max;
    state.counters["vs_sync_min"] = vsCurlSync.min;
    state.counters["vs_sync_med"] = vsCurlSync.median;
    state.counters["vs_sync_max"] = vsCurlSync.max;
    state.counters["peak_MB"] = static_cast<double>(procStatusKiB("VmHWM")) / 1024;
    state.counters["video_MB"] = static_cast<double>(std::filesystem::file_size(bigVideo())) / 1e6;
}
BENCHMARK(BM_SaveDownloadVsCurl)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(7);
} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ignored;
    std::filesystem::remove_all(workFolder(), ignored);
    return 0;
}
