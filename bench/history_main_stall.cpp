// The main thread with a large saved-posts history, through the real screens: 10,000 stored entries whose
// pictures are 10 KB JPEGs (about 138 MB of JSON), the app launched by its delegate to the tab frame, the
// History tab, two saves of posts through the post screen's Save and the save flow against the stand-in
// backend, and the History tab again. "main_stall_ms" is the longest piece of work the main thread did in
// one go on the way (each task of the run loop, and each of the person's taps, is one piece); the goal is
// 50 ms at most. Against it, "parse_ms" is one parse of the stored document in the same run, what every
// save used to pay on the main thread. Once the user defaults' writer is idle, the document on disk must
// equal the list in memory ("disk_equals_memory" = 1).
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

// The longest piece of main-thread work: each run loop task, and each tap the person makes.
struct StallWatch {
    double longest = 0;
    std::string where;
    std::string step;

    void note(double seconds)
    {
        if (seconds > longest) {
            longest = seconds;
            where = step;
        }
    }
    template <class Action> auto timed(Action action)
    {
        const auto start = Clock::now();
        auto result = action();
        note(secondsSince(start));
        return result;
    }
};

class Road {
public:
    explicit Road(StallWatch& watch)
        : watch_(watch)
    {
    }

    void launch()
    {
        watch_.step = "launch";
        delegate_ = std::make_shared<AppDelegate>();
        if (!watch_.timed([&] { return platform::UIApplication::shared().launch(delegate_); }))
            fail("the app did not launch");
        waitFor([&] { return frame() != nullptr; }, 60, "the tab frame never came");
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

// One parse of the stored document, as a load from the disk makes it.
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

void BM_HistoryMainStall(benchmark::State& state)
{
    auto loop = platform::RunLoop::create(platform::RunLoop::ClockMode::real);
    platform::RunLoop::setMain(loop);
    linkAppClasses();
    pointAtScratchAndBackend();
    storeHistory();
    const double parse = parseOnce();
    std::streambuf* console = std::cout.rdbuf(nullptr); // the app's console lines are not the figure
    StallWatch watch;
    double warm = 0;
    bool equal = false;
    std::size_t listed = 0;
    for (auto _ : state) {
        loop->setTaskObserver([&](double seconds) { watch.note(seconds); });
        Road road(watch);
        const auto launched = Clock::now();
        road.launch();
        // The person looks at the first screen; the parse started at launch finishes meanwhile (a load now
        // waits for it instead of parsing again).
        auto parsed = std::async(std::launch::async, [] {
            return ObjectSavable(platform::UserDefaults::standardUserDefaults()).getShared<HistoryBaseModel>("history");
        });
        loop->runUntil(
            [&] { return parsed.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }, 120, false);
        warm = secondsSince(launched);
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
    }
    std::cout.rdbuf(console);
    std::cout << "longest main-thread stall " << watch.longest * 1000 << " ms at \"" << watch.where << "\"\n";
    state.counters["main_stall_ms"] = watch.longest * 1000;
    state.counters["goal_ms"] = 50;
    state.counters["parse_ms"] = parse * 1000;
    state.counters["stall_per_parse"] = watch.longest / parse;
    state.counters["warm_ms"] = warm * 1000;
    state.counters["entries"] = static_cast<double>(listed);
    state.counters["disk_equals_memory"] = equal ? 1 : 0;
    if (!equal || listed != static_cast<std::size_t>(entries) + 2)
        state.SkipWithError("the document on disk is not the list in memory, or saves were lost");
}
BENCHMARK(BM_HistoryMainStall)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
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
