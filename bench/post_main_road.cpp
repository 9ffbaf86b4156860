// The main road through the real screens: the root screen of a tab resolves a post link (home request, the
// router pushes the video post screen), the user taps Save, and the save flow runs until its "Completed"
// popup, for a 20 MB video from the stand-in backend on loopback. Against it, the curl program fetches the
// same file in the same iteration, so "ratio" (road time / curl time) comes from one run. The user's own
// pause between the screen appearing and the tap is not counted; the push animation (0.35 s) is, so the
// part from the tap on Save to "Completed" is also given on its own ("save_ratio"). It runs with an empty
// saved-posts history and with 10,000 stored entries (10 KB pictures, about 138 MB of JSON) that every save
// adds to.

#include "app/AppClasses.h"
#include "app/BaseVC.h"
#include "app/ZPNavigationController.h"
#include "data/LocalStorage.h"
#include "devbackend/DevBackend.h"
#include "platform/foundation/Base64.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/Subprocess.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIDriver.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIStoryboard.h"
#include "screens/find/HomeRouter.h"
#include "screens/post/VideoDetailVC.h"
#include "uikit/KDPopupView.h"

#include "bench/support/BenchApp.h"
#include "bench/support/BenchSupport.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <iostream>
#include <random>
#include <string>
#include <unistd.h>

namespace {
using Clock = std::chrono::steady_clock;

const std::string postId = "7350000000000000001";

std::filesystem::path workFolder()
{
    static const auto folder = benchWorkFolder("road");
    return folder;
}

// About 20 MB of H.264 (noise keeps it from compressing) with AAC audio, index at the front.
std::filesystem::path video()
{
    static const auto path = [] {
        auto file = workFolder() / "road.mp4";
        makeNoisyVideo(file, 2);
        return file;
    }();
    return path;
}

devbackend::DevBackend& backend()
{
    static devbackend::DevBackend& server = startBackendWithVideoPosts({ postId }, "road.mp4", video());
    return server;
}

void pointAtScratchAndBackend() { pointAppAt(workFolder(), backend().baseURL()); }

// A history as an earlier run left it: on the disk, nothing of it in memory. Pictures are random bytes of
// a 10 KB JPEG's size, as base64.
void storeHistory(int entries)
{
    if (entries == 0) {
        platform::UserDefaults::standardUserDefaults().removeObject("history");
    } else {
        std::mt19937 random(42);
        std::vector<HistoryModel> history;
        history.reserve(static_cast<std::size_t>(entries));
        for (int i = 0; i < entries; ++i) {
            platform::Data picture(10 * 1024);
            for (auto& byte : picture)
                byte = static_cast<std::uint8_t>(random());
            auto id = std::to_string(7300000000000000000LL + i);
            history.push_back({ id, "user_" + std::to_string(i), "31.01.2024", "https://vm.example.test/p/" + id,
                platform::base64Encode(picture) });
        }
        saveHistory(std::move(history));
    }
    platform::UserDefaults::standardUserDefaults().synchronize();
    platform::UserDefaults::resetStandardUserDefaults(workFolder() / "data" / "defaults");
}

bool completedShown(platform::UIDriver& driver)
{
    auto found = driver.views(
        [](const platform::UIView& view) {
            auto popup = dynamic_cast<const KDPopupView*>(&view);
            auto title = popup ? popup->lblTitle.lock() : nullptr;
            return title && title->text() == "Completed";
        },
        platform::UIDriver::Visibility::any);
    return !found.empty();
}

struct RoadTimes {
    double find = 0; // the home request until the post screen is on show
    double save = 0; // the tap on Save until "Completed"
};

RoadTimes runMainRoad(const std::shared_ptr<platform::UIStoryboard>& storyboard, const std::string& link)
{
    auto host = std::make_shared<BaseVC>();
    host->setStoryboard(storyboard);
    auto navigation = std::make_shared<ZPNavigationController>();
    navigation->setRootViewController(host);
    auto driver = platform::UIDriver::showing(navigation);
    driver.settle();

    RoadTimes times;
    auto start = Clock::now();
    requestHome(*host, link);
    std::shared_ptr<VideoDetailVC> screen;
    driver.runUntil(
        [&] {
            screen = std::dynamic_pointer_cast<VideoDetailVC>(navigation->topViewController());
            return screen && !navigation->isTransitioning();
        },
        60);
    times.find = std::chrono::duration<double>(Clock::now() - start).count();
    if (!screen) {
        std::cerr << "the post screen did not open\n" << driver.dump();
        std::exit(1);
    }
    start = Clock::now();
    if (!driver.tap(screen->btnSave.lock())) {
        std::cerr << driver.lastError() << "\n";
        std::exit(1);
    }
    if (!driver.runUntil([&] { return completedShown(driver); }, 600)) {
        std::cerr << "no \"Completed\"\n" << driver.dump();
        std::exit(1);
    }
    times.save = std::chrono::duration<double>(Clock::now() - start).count();
    return times;
}

double fetchWithCurl(const std::string& url, const std::filesystem::path& output)
{
    const auto start = Clock::now();
    auto result = platform::runSubprocess({ "curl", "--silent", "--show-error", "--fail", "-o", output.string(), url });
    const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    if (!result.succeeded()) {
        std::cerr << "curl failed\n";
        std::exit(1);
    }
    return elapsed;
}

void BM_MainRoadVsCurl(benchmark::State& state)
{
    platform::RunLoop::setMain(platform::RunLoop::create(platform::RunLoop::ClockMode::real));
    linkAppClasses();
    pointAtScratchAndBackend();
    const int entries = static_cast<int>(state.range(0));
    storeHistory(entries);
    auto storyboard = platform::UIStoryboard::load("Main");
    if (!storyboard) {
        std::cerr << storyboard.error() << "\n";
        std::exit(1);
    }
    const std::string link = backend().url("/tiktok/@alice/video/" + postId);
    const std::string media = backend().mediaURL("road.mp4");
    const auto curlOutput = workFolder() / "curl.mp4";
    const auto library = platform::Settings::shared().picturesDirectory();
    std::streambuf* console = std::cout.rdbuf(nullptr); // the app's console lines are not the figure
    double road = 0, fetched = 0, find = 0, save = 0;
    for (auto _ : state) {
        std::filesystem::remove_all(library);
        const auto times = runMainRoad(storyboard.value(), link);
        std::filesystem::remove(curlOutput);
        const double other = fetchWithCurl(media, curlOutput);
        road += times.find + times.save;
        find += times.find;
        save += times.save;
        fetched += other;
        state.SetIterationTime(times.find + times.save);
    }
    std::cout.rdbuf(console);
    std::filesystem::remove_all(library);
    std::filesystem::remove(curlOutput);
    state.counters["road_ms"] = benchmark::Counter(road * 1000, benchmark::Counter::kAvgIterations);
    state.counters["find_ms"] = benchmark::Counter(find * 1000, benchmark::Counter::kAvgIterations);
    state.counters["save_ms"] = benchmark::Counter(save * 1000, benchmark::Counter::kAvgIterations);
    state.counters["save_ratio"] = save / fetched;
    state.counters["curl_ms"] = benchmark::Counter(fetched * 1000, benchmark::Counter::kAvgIterations);
    state.counters["ratio"] = road / fetched;
    state.counters["video_MB"] = static_cast<double>(std::filesystem::file_size(video())) / 1e6;
    platform::UserDefaults::standardUserDefaults().synchronize();
}
BENCHMARK(BM_MainRoadVsCurl)
    ->ArgName("history_entries")
    ->Arg(0)
    ->Arg(10000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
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
