// The main thread with a large saved-posts history, through the real screens: 10,000 stored entries whose
// pictures are 10 KB JPEGs (about 138 MB of JSON), the app launched by its delegate to the tab frame, the
// History tab, two saves of posts through the post screen's Save and the save flow against the stand-in
// backend, and the History tab again. The launch parses the stored lists on a background thread; the road
// is run twice, told apart by when the person first taps History:
// - "tap_after_warm_up": once that parse has ended (the person looks at the first screen meanwhile). The
//   goal of 50 ms at most for the main thread's longest stall is for this road.
// - "tap_at_once": as soon as the tab frame shows, with the parse still running. The History tab needs the
//   whole list, so its first appearance waits for the parse to end: the goal is that this wait is no longer
//   than one parse ("stall_per_parse" at most 1).
// "main_stall_ms" is the longest piece of work the main thread did in one go on the way (each task of the run
// loop, and each of the person's taps, is one piece), "stall_cpu_ms" the main thread's own processor time in
// it when it was a tap (near 0 when the main thread only waited for another thread), and "tap_after_ms" the
// time from the launch to the first tap on History. The baseline, timed in every iteration before the road,
// is one parse of the stored document by fresh user defaults ("parse_ms"); "stall_per_parse" is the median
// of each iteration's ratio. Each iteration starts as a new run finds the disk: the defaults hold nothing of
// the lists. Once the user defaults' writer is idle, the document on disk must equal the list in memory
// ("disk_equals_memory" = 1).
#include "app/AppClasses.h"
#include "app/AppDelegate.h"
#include "app/ZPNavigationController.h"
#include "app/ZPTabBarController.h"
#include "data/HistoryBaseModel.h"
#include "data/LocalStorage.h"
#include "data/ObjectSavable.h"
#include "devbackend/DevBackend.h"
#include "platform/foundation/Base64.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIDriver.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIWindow.h"
#include "screens/find/HomeRouter.h"
#include "screens/histories/HistoryVC.h"
#include "screens/post/VideoDetailVC.h"
#include "uikit/KDPopupView.h"

#include "bench/support/BenchApp.h"
#include "bench/support/BenchSupport.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <iostream>
#include <random>
#include <string>
#include <time.h>
#include <vector>

namespace {
using Clock = std::chrono::steady_clock;

// QUORVI_BENCH_HISTORY_ENTRIES sets another number (0 gives the same road's stall without a history).
const int entries = [] {
    const char* set = std::getenv("QUORVI_BENCH_HISTORY_ENTRIES");
    return set ? std::atoi(set) : 10000;
}();
const std::string postIds[] = { "7350000000000000011", "7350000000000000012" };

std::filesystem::path workFolder()
{
    static const auto folder = benchWorkFolder("history-stall");
    return folder;
}

double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

[[noreturn]] void fail(const std::string& what)
{
    std::cerr << what << "\n";
    std::exit(1);
}

// Stored as an earlier run left it: on the disk, nothing of it in memory.
void storeHistory()
{
    storeNoisyHistory(entries);
    platform::UserDefaults::standardUserDefaults().synchronize();
    platform::UserDefaults::resetStandardUserDefaults(workFolder() / "data" / "defaults");
}

devbackend::DevBackend& backend()
{
    static devbackend::DevBackend& server = []() -> devbackend::DevBackend& {
        const auto video = workFolder() / "post.mp4";
        makeNoisyVideo(video, 1);
        return startBackendWithVideoPosts({ std::begin(postIds), std::end(postIds) }, "post.mp4", video);
    }();
    return server;
}

void pointAtScratchAndBackend() { pointAppAt(workFolder(), backend().baseURL()); }

double threadCpuSeconds()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// The longest piece of main-thread work: each run loop task, and each tap the person makes.
struct StallWatch {
    double longest = 0;
    // The main thread's own processor time in the longest piece; negative when it was a run loop task,
    // whose processor time is not told.
    double longestCpu = -1;
    std::string where;
    std::string step;

    void note(double seconds, double cpuSeconds = -1)
    {
        if (seconds > longest) {
            longest = seconds;
            longestCpu = cpuSeconds;
            where = step;
        }
    }
    template <class Action> auto timed(Action action)
    {
        const auto start = Clock::now();
        const double cpuStart = threadCpuSeconds();
        auto result = action();
        note(secondsSince(start), threadCpuSeconds() - cpuStart);
        return result;
    }
};

class Road {
public:
    explicit Road(StallWatch& watch)
        : watch_(watch)
    {
    }

    // The splash screen asks the backend for its status and then shows the tab frame; the person's first
    // tap runs after what was due when the frame came.
    void launch()
    {
        watch_.step = "launch";
        delegate_ = std::make_shared<AppDelegate>();
        if (!watch_.timed([&] { return platform::UIApplication::shared().launch(delegate_); }))
            fail("the app did not launch");
        if (!platform::RunLoop::main()->runUntil([&] { return frame() != nullptr; }, 60, false))
            fail("the tab frame never came\n" + driver().dump());
        platform::RunLoop::main()->runUntilIdle();
    }

    // The person looks at the first screen until the launch's parse of the stored lists has ended: a load
    // made while it runs waits for it, and one made after it shares what it made.
    void waitForTheLaunchParse()
    {
        watch_.step = "first screen";
        auto parsed = std::async(std::launch::async, [] {
            return ObjectSavable(platform::UserDefaults::standardUserDefaults()).getShared<HistoryBaseModel>("history");
        });
        platform::RunLoop::main()->runUntil(
            [&] { return parsed.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }, 120, false);
        if (!parsed.get())
            fail("the stored history does not read back");
        settle();
    }

    void showHistoryTab()
    {
        watch_.step = "History tab";
        tapTab(2);
        auto screen = std::dynamic_pointer_cast<HistoryVC>(tab(2)->topViewController());
        if (!screen || screen->history.size() < static_cast<std::size_t>(entries))
            fail("the History tab does not list the stored history");
    }

    void savePost(const std::string& id)
    {
        watch_.step = "find";
        tapTab(0);
        auto navigation = tab(0);
        auto root = std::dynamic_pointer_cast<BaseVC>(navigation->viewControllers().front());
        watch_.timed([&] {
            navigation->popToRootViewController(false);
            requestHome(*root, backend().url("/tiktok/@alice/video/" + id));
            return true;
        });
        std::shared_ptr<VideoDetailVC> screen;
        waitFor(
            [&] {
                screen = std::dynamic_pointer_cast<VideoDetailVC>(navigation->topViewController());
                return screen && !navigation->isTransitioning();
            },
            60, "the post screen did not open");
        watch_.step = "save";
        if (!watch_.timed([&] { return driver().tap(screen->btnSave.lock()); }))
            fail(driver().lastError());
        waitFor([&] { return popupTitled("Completed"); }, 600, "no \"Completed\"");
        watch_.step = "OK";
        watch_.timed([&] { return driver().tapButton("OK"); });
        settle();
    }

    std::shared_ptr<ZPTabBarController> frame() const
    {
        auto window = delegate_ ? delegate_->window() : nullptr;
        return window ? std::dynamic_pointer_cast<ZPTabBarController>(window->rootViewController()) : nullptr;
    }

private:
    platform::UIDriver driver() const { return platform::UIDriver(delegate_->window()); }
    std::shared_ptr<ZPNavigationController> tab(std::size_t index) const
    {
        return std::dynamic_pointer_cast<ZPNavigationController>(frame()->viewControllers().at(index));
    }
    void tapTab(std::size_t index)
    {
        if (!watch_.timed([&] { return driver().selectTab(frame(), index); }))
            fail(driver().lastError());
        settle();
    }
    void settle()
    {
        platform::RunLoop::main()->runUntil([] { return !platform::RunLoop::main()->hasPendingWork(); }, 2, false);
    }
    void waitFor(const std::function<bool()>& done, double seconds, const std::string& what)
    {
        if (!platform::RunLoop::main()->runUntil(done, seconds))
            fail(what + "\n" + driver().dump());
        settle();
    }
    bool popupTitled(const std::string& text) const
    {
        auto found = driver().views(
            [&](const platform::UIView& view) {
                auto popup = dynamic_cast<const KDPopupView*>(&view);
                auto title = popup ? popup->lblTitle.lock() : nullptr;
                return title && title->text() == text;
            },
            platform::UIDriver::Visibility::any);
        return !found.empty();
    }

    StallWatch& watch_;
    std::shared_ptr<AppDelegate> delegate_;
};

// The baseline: one parse of the stored document, as a load from the disk makes it (fresh defaults over the
// folder hold nothing of it).
double parseOnce()
{
    platform::UserDefaults defaults(workFolder() / "data" / "defaults");
    const auto start = Clock::now();
    auto document = ObjectSavable(defaults).getShared<HistoryBaseModel>("history");
    const double took = secondsSince(start);
    if (!document)
        fail("the stored history does not read back");
    return took;
}

bool diskEqualsMemory()
{
    platform::UserDefaults::standardUserDefaults().synchronize();
    platform::UserDefaults fresh(workFolder() / "data" / "defaults");
    auto stored = ObjectSavable(fresh).getShared<HistoryBaseModel>("history");
    auto inMemory = loadHistory();
    return stored && inMemory && stored.value()->history == *inMemory;
}

enum class FirstTap { afterWarmUp, atOnce };

struct Figures {
    std::vector<double> stalls, stallCpus, parses, ratios, tapsAfter;
    std::vector<std::string> wheres;
};

void printFigures(const std::string& road, const Figures& figures)
{
    std::cout << road << "\n";
    printSpread("  longest main-thread stall", spreadOf(figures.stalls), "ms");
    std::cout << "  at:";
    for (const auto& where : figures.wheres)
        std::cout << " \"" << where << "\"";
    std::cout << "\n";
    if (!figures.stallCpus.empty())
        printSpread("  main thread's own processor time in it (a tap)", spreadOf(figures.stallCpus), "ms");
    printSpread("  first tap on History after the launch", spreadOf(figures.tapsAfter), "ms");
    printSpread("  one parse of the stored document (baseline)", spreadOf(figures.parses), "ms");
    printSpread("  stall / parse", spreadOf(figures.ratios));
}

void BM_HistoryMainStall(benchmark::State& state, FirstTap firstTap)
{
    auto loop = platform::RunLoop::create(platform::RunLoop::ClockMode::real);
    platform::RunLoop::setMain(loop);
    linkAppClasses();
    pointAtScratchAndBackend();
    storeHistory();
    std::streambuf* console = std::cout.rdbuf(nullptr); // the app's console lines are not the figure
    Figures figures;
    bool equal = false;
    std::size_t listed = 0;
    for (auto _ : state) {
        const double parse = parseOnce();
        // As a new run finds the disk: nothing of the stored lists in memory.
        platform::UserDefaults::resetStandardUserDefaults(workFolder() / "data" / "defaults");
        StallWatch watch;
        loop->setTaskObserver([&](double seconds) { watch.note(seconds); });
        Road road(watch);
        const auto launched = Clock::now();
        road.launch();
        if (firstTap == FirstTap::afterWarmUp)
            road.waitForTheLaunchParse();
        figures.tapsAfter.push_back(secondsSince(launched) * 1000);
        road.showHistoryTab();
        road.savePost(postIds[0]);
        road.savePost(postIds[1]);
        road.showHistoryTab();
        loop->setTaskObserver(nullptr);
        listed = loadHistory().value_or(std::vector<HistoryModel> {}).size();
        equal = diskEqualsMemory();
        platform::UIApplication::shared().reset();
        loop->runUntilIdle();
        state.SetIterationTime(watch.longest);
        figures.stalls.push_back(watch.longest * 1000);
        if (watch.longestCpu >= 0)
            figures.stallCpus.push_back(watch.longestCpu * 1000);
        figures.parses.push_back(parse * 1000);
        figures.ratios.push_back(watch.longest / parse);
        figures.wheres.push_back(watch.where);
        if (!equal || listed != static_cast<std::size_t>(entries) + 2)
            break;
    }
    std::cout.rdbuf(console);
    if (firstTap == FirstTap::afterWarmUp) {
        printFigures("History tapped after the launch's parse has ended (the road of the 50 ms goal):", figures);
        state.SetLabel("History tapped after the launch's parse; goal 50 ms");
        state.counters["goal_ms"] = 50;
    } else {
        printFigures("History tapped as soon as the tab frame shows (it waits for the parse; goal: at most one parse):",
            figures);
        state.SetLabel("History tapped at once after the launch; goal: stall_per_parse at most 1");
        state.counters["goal_stall_per_parse"] = 1;
    }
    state.counters["main_stall_ms"] = median(figures.stalls);
    if (figures.stallCpus.size() == figures.stalls.size())
        state.counters["stall_cpu_ms"] = median(figures.stallCpus);
    state.counters["parse_ms"] = median(figures.parses);
    state.counters["stall_per_parse"] = median(figures.ratios);
    state.counters["tap_after_ms"] = median(figures.tapsAfter);
    state.counters["entries"] = static_cast<double>(listed);
    state.counters["disk_equals_memory"] = equal ? 1 : 0;
    if (!equal || listed != static_cast<std::size_t>(entries) + 2)
        state.SkipWithError("the document on disk is not the list in memory, or saves were lost");
}
BENCHMARK_CAPTURE(BM_HistoryMainStall, tap_after_warm_up, FirstTap::afterWarmUp)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_CAPTURE(BM_HistoryMainStall, tap_at_once, FirstTap::atOnce)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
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
