// The launch as a person starts it: the quorvi executable, from process start until its tab frame is on
// screen (--exit-after-launch), against a stand-in backend on loopback; with its peak memory. In the same run,
// one status request made with the curl command against the same backend, so "ratio" (launch / curl) says
// how much the app adds to the one request its launch cannot do without.

#include "backend/NetworkUtil.h"
#include "devbackend/DevBackend.h"
#include "platform/foundation/HTTPClient.h"
#include "platform/foundation/Settings.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

struct Run {
    double seconds = 0;
    long peakKiB = 0;
    int exitStatus = -1;
};

// Spawns a program with an argument vector, its output discarded, and waits for it with its resource use.
Run spawnAndWait(const std::vector<std::string>& arguments)
{
    std::vector<char*> argv;
    for (auto& a : arguments)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    Run run;
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        rusage usage {};
        if (::wait4(pid, &status, 0, &usage) == pid) {
            run.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            run.peakKiB = usage.ru_maxrss;
        }
    }
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    posix_spawn_file_actions_destroy(&actions);
    return run;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

std::filesystem::path executableNextToThisOne(const std::string& name)
{
    return std::filesystem::read_symlink("/proc/self/exe").parent_path() / name;
}

struct Setup {
    std::filesystem::path folder;
    std::filesystem::path settings;
    std::string statusURL;
};

// The app's settings pointed at the backend, with its data in a folder of its own.
Setup prepare(const devbackend::DevBackend& backend)
{
    Setup setup;
    setup.folder = std::filesystem::temp_directory_path() / ("quorvi-bench-launch-" + std::to_string(::getpid()));
    std::filesystem::create_directories(setup.folder);
    auto& shared = platform::Settings::shared();
    nlohmann::json values
        = nlohmann::json::parse(std::ifstream(platform::Settings::resourcesDirectory() / "settings.json"));
    values["primaryBaseURL"] = backend.baseURL();
    values["secondaryBaseURL"] = backend.baseURL();
    for (const char* key : { "dataDirectory", "cacheDirectory", "picturesDirectory" })
        values[key] = (setup.folder / key).string();
    setup.settings = setup.folder / "settings.json";
    std::ofstream(setup.settings) << values.dump(2);
    shared.loadFile(setup.settings);
    setup.statusURL = NetworkUtil::baseURL() + "/api/bookmark/getStatusQV?authKey="
        + platform::HTTPClient::percentEncode(NetworkUtil::makeStatusAuthKey()) + "&uCount=0&tstmp=0";
    return setup;
}

void BM_LaunchToTabFrame(benchmark::State& state)
{
    devbackend::DevBackend backend;
    if (!backend.start()) {
        state.SkipWithError("the stand-in backend did not start");
        return;
    }
    const Setup setup = prepare(backend);
    const std::string app = executableNextToThisOne("quorvi").string();
    std::vector<double> launches, requests;
    long peak = 0;
    for (auto _ : state) {
        Run launch = spawnAndWait({ app, "--settings", setup.settings.string(), "--exit-after-launch" });
        Run curl = spawnAndWait({ "curl", "--silent", "--fail", "--output", "/dev/null", setup.statusURL });
        if (launch.exitStatus != 0 || curl.exitStatus != 0) {
            state.SkipWithError("the launch did not reach the tab frame, or curl failed");
            break;
        }
        launches.push_back(launch.seconds);
        requests.push_back(curl.seconds);
        peak = std::max(peak, launch.peakKiB);
        state.SetIterationTime(launch.seconds);
    }
    backend.stop();
    std::filesystem::remove_all(setup.folder);
    const double launchMedian = median(launches), curlMedian = median(requests);
    state.counters["launch_median_ms"] = launchMedian * 1000;
    state.counters["curl_median_ms"] = curlMedian * 1000;
    state.counters["ratio"] = curlMedian > 0 ? launchMedian / curlMedian : 0;
    state.counters["peak_KiB"] = static_cast<double>(peak);
}
BENCHMARK(BM_LaunchToTabFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(21);

} // namespace

BENCHMARK_MAIN();
