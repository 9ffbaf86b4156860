// The launch as a person starts it: the quorvi executable, from process start until its tab frame is on
// screen (--exit-after-launch), against a stand-in backend on loopback; with its peak memory. Both front
// ends are timed: the headless one (--headless) and the window (Qt, drawn off screen: QT_QPA_PLATFORM=
// offscreen), which adds Qt's start, the fonts and the first paint. In the same run, one status request made
// with the curl command against the same backend, so each ratio (launch / curl, per iteration, min / median
// / max) says how much the app adds to the one request its launch cannot do without.

#include "backend/NetworkUtil.h"
#include "devbackend/DevBackend.h"
#include "platform/foundation/HTTPClient.h"
#include "platform/foundation/Settings.h"

#include "bench/support/BenchSupport.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <spawn.h>
#include <string_view>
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

// Spawns a program with an argument vector and this process's environment with `setting` ("NAME=value")
// added or replaced, its output discarded, and waits for it with its resource use.
Run spawnAndWait(const std::vector<std::string>& arguments, const std::string& setting = "")
{
    std::vector<char*> argv;
    for (auto& a : arguments)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> environment;
    const std::string settingName = setting.substr(0, setting.find('=') + 1);
    for (char** entry = environ; *entry; ++entry) {
        if (settingName.empty() || std::string_view(*entry).rfind(settingName, 0) != 0)
            environment.push_back(*entry);
    }
    if (!setting.empty())
        environment.push_back(const_cast<char*>(setting.c_str()));
    environment.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    Run run;
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environment.data()) == 0) {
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
    const std::vector<std::string> launch { app, "--settings", setup.settings.string(), "--exit-after-launch" };
    std::vector<std::string> headless = launch;
    headless.push_back("--headless");
    std::vector<double> headlessTimes, windowTimes, requests, headlessRatios, windowRatios;
    long headlessPeak = 0, windowPeak = 0;
    for (auto _ : state) {
        Run curl = spawnAndWait({ "curl", "--silent", "--fail", "--output", "/dev/null", setup.statusURL });
        Run plain = spawnAndWait(headless);
        Run window = spawnAndWait(launch, "QT_QPA_PLATFORM=offscreen");
        if (plain.exitStatus != 0 || window.exitStatus != 0 || curl.exitStatus != 0) {
            state.SkipWithError("a launch did not reach the tab frame, or curl failed");
            break;
        }
        headlessTimes.push_back(plain.seconds);
        windowTimes.push_back(window.seconds);
        requests.push_back(curl.seconds);
        headlessRatios.push_back(plain.seconds / curl.seconds);
        windowRatios.push_back(window.seconds / curl.seconds);
        headlessPeak = std::max(headlessPeak, plain.peakKiB);
        windowPeak = std::max(windowPeak, window.peakKiB);
        state.SetIterationTime(window.seconds);
    }
    backend.stop();
    std::filesystem::remove_all(setup.folder);
    const Spread headlessRatio = spreadOf(headlessRatios), windowRatio = spreadOf(windowRatios);
    printSpread("headless launch / curl", headlessRatio);
    printSpread("window launch (offscreen Qt) / curl", windowRatio);
    printSpread("headless launch", spreadOf(headlessTimes), "s");
    printSpread("window launch (offscreen Qt)", spreadOf(windowTimes), "s");
    printSpread("curl status request", spreadOf(requests), "s");
    state.SetLabel("iteration time: the window");
    state.counters["headless_ms"] = spreadOf(headlessTimes).median * 1000;
    state.counters["window_ms"] = spreadOf(windowTimes).median * 1000;
    state.counters["curl_ms"] = spreadOf(requests).median * 1000;
    state.counters["headless_ratio"] = headlessRatio.median;
    state.counters["window_ratio"] = windowRatio.median;
    state.counters["headless_peak_KiB"] = static_cast<double>(headlessPeak);
    state.counters["window_peak_KiB"] = static_cast<double>(windowPeak);
}
BENCHMARK(BM_LaunchToTabFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(21);

} // namespace

BENCHMARK_MAIN();
