// The History tab appearing with 100, 1,000 and 10,000 stored entries whose pictures are 10 KB JPEGs: the
// time to the first screen of rows and the peak memory, each next to reading the stored document alone in
// the same run (the baseline). What the screen adds beyond that reading must not grow with the entries:
// only the rows on show are made and only their pictures are decoded.
#include "app/AppClasses.h"
#include "data/LocalStorage.h"
#include "platform/foundation/Base64.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIStoryboard.h"
#include "platform/ui/UITabBarController.h"
#include "platform/ui/UIWindow.h"
#include "screens/histories/HistoryVC.h"

#include "bench/support/BenchApp.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <malloc.h>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

using namespace platform;

namespace {

constexpr int repeats = 5;

long statusKiB(const std::string& field)
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind(field + ":", 0) == 0)
            return std::stol(line.substr(field.size() + 1));
    return -1;
}

// Hands freed heap back to the system, so that what is resident is what is in use, and lets the high-water
// mark of resident memory start again from there. Returns the resident memory then.
long restartPeakMemory()
{
    malloc_trim(0);
    const long resident = statusKiB("VmRSS");
    std::ofstream("/proc/self/clear_refs") << "5";
    return resident;
}

double millisecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

double median(std::vector<double> samples)
{
    std::sort(samples.begin(), samples.end());
    return samples[samples.size() / 2];
}

// The tab frame without the History tab on show; selecting it is the appearance measured.
struct Frame {
    std::shared_ptr<UIWindow> window = std::make_shared<UIWindow>(CGRect { 0, 0, 375, 812 });
    std::shared_ptr<UITabBarController> tabs = std::make_shared<UITabBarController>();
    std::shared_ptr<HistoryVC> screen;

    explicit Frame(const std::shared_ptr<UIStoryboard>& storyboard)
        : screen(storyboard->instantiate<HistoryVC>("HistoryVC"))
    {
        if (!screen)
            throw std::runtime_error("no HistoryVC scene");
        tabs->setViewControllers(
            { std::make_shared<UIViewController>(), UINavigationController::withRoot(screen) }, false);
        window->setRootViewController(tabs);
        window->makeKeyAndVisible();
        RunLoop::main()->runUntilIdle();
        window->layoutIfNeeded();
    }
    ~Frame()
    {
        window.reset();
        UIApplication::shared().reset();
    }
    void showHistoryTab()
    {
        tabs->setSelectedIndex(1);
        window->layoutIfNeeded();
    }
};

struct Figures {
    int entries = 0;
    double documentMB = 0;
    double readMs = 0;
    double appearMs = 0;
    double rowsMs = 0;
    double readPeakMB = 0;
    double appearPeakMB = 0;
    std::size_t rowsShown = 0;
    std::size_t cellsMade = 0;
};

// Reading the stored document as the screen does, from disk as after a launch: the baseline.
double timeRead(int entries)
{
    UserDefaults::standardUserDefaults().reloadFromDisk();
    const auto start = std::chrono::steady_clock::now();
    auto history = loadHistory();
    const double elapsed = millisecondsSince(start);
    if (!history || history->size() != static_cast<std::size_t>(entries))
        throw std::runtime_error("the history did not load");
    return elapsed;
}

Figures measure(const std::shared_ptr<UIStoryboard>& storyboard, int entries)
{
    Figures figures;
    figures.entries = entries;
    storeNoisyHistory(entries);
    figures.documentMB = static_cast<double>(UserDefaults::standardUserDefaults().data("history")->size()) / 1e6;

    // Interleaved, so that a busy moment of the machine touches both alike.
    std::vector<double> reads, appearances, rowTimes;
    for (int i = 0; i < repeats; ++i) {
        reads.push_back(timeRead(entries));
        Frame frame(storyboard);
        UserDefaults::standardUserDefaults().reloadFromDisk();
        const auto start = std::chrono::steady_clock::now();
        frame.showHistoryTab();
        appearances.push_back(millisecondsSince(start));
        auto table = frame.screen->tableView.lock();
        figures.rowsShown = table->visibleCells().size();
        figures.cellsMade = table->cellsCreated();
        if (frame.screen->history.size() != static_cast<std::size_t>(entries))
            throw std::runtime_error("the screen did not show the history");
        // The screen's own part alone: the list is in memory, the rows on show are made again.
        const auto rowsStart = std::chrono::steady_clock::now();
        table->reloadData();
        frame.window->layoutIfNeeded();
        rowTimes.push_back(millisecondsSince(rowsStart));
    }
    figures.readMs = median(reads);
    figures.appearMs = median(appearances);
    figures.rowsMs = median(rowTimes);

    // Peak memory above what was resident before, for the read alone and for the whole appearance.
    {
        UserDefaults::standardUserDefaults().reloadFromDisk();
        const long base = restartPeakMemory();
        timeRead(entries);
        figures.readPeakMB = static_cast<double>(statusKiB("VmHWM") - base) / 1024;
    }
    {
        Frame frame(storyboard);
        UserDefaults::standardUserDefaults().reloadFromDisk();
        const long base = restartPeakMemory();
        frame.showHistoryTab();
        figures.appearPeakMB = static_cast<double>(statusKiB("VmHWM") - base) / 1024;
    }
    return figures;
}

std::filesystem::path makeScratch()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "quorvi-bench-history-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("no scratch folder");
    return pattern;
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    const auto scratch = makeScratch();
    Settings::shared().set("dataDirectory", scratch.string());
    UserDefaults::resetStandardUserDefaults(scratch / "defaults");
    RunLoop::setMain(RunLoop::create(RunLoop::ClockMode::manual));
    linkAppClasses();
    auto storyboard = UIStoryboard::load("Main");
    if (!storyboard) {
        std::cerr << storyboard.error() << '\n';
        return 1;
    }
    std::streambuf* console = std::cout.rdbuf(nullptr); // the app's console lines are not the figure

    std::vector<Figures> all;
    for (int entries : { 100, 1000, 10000 })
        all.push_back(measure(storyboard.value(), entries));

    std::cout.rdbuf(console);
    std::printf("History tab appearing (medians of %d; peaks above the memory resident before)\n", repeats);
    std::printf("%8s %8s %9s %10s %10s %9s %9s %10s %10s %6s\n", "entries", "doc MB", "read ms", "appear ms",
        "beyond ms", "rows ms", "read MB", "appear MB", "beyond MB", "rows");
    for (const auto& f : all)
        std::printf("%8d %8.1f %9.2f %10.2f %10.2f %9.3f %9.1f %10.1f %10.1f %3zu/%zu\n", f.entries, f.documentMB,
            f.readMs, f.appearMs, f.appearMs - f.readMs, f.rowsMs, f.readPeakMB, f.appearPeakMB,
            f.appearPeakMB - f.readPeakMB, f.rowsShown, f.cellsMade);
    const auto& small = all.front();
    const auto& large = all.back();
    std::printf("appearance / read alone: %.2fx at 100 entries, %.2fx at 10,000; the rows on show made again: "
                "%.3f ms at 10,000 vs %.3f ms at 100 entries (%.2fx)\n",
        small.appearMs / small.readMs, large.appearMs / large.readMs, large.rowsMs, small.rowsMs,
        large.rowsMs / small.rowsMs);
    std::error_code ignored;
    std::filesystem::remove_all(scratch, ignored);
    benchmark::Shutdown();
}
