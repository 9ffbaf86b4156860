// A profile of 10,000 videos served in pages of 30 by the stand-in backend over loopback, opened in the real
// feed screen and scrolled to the end the way a person does: the driver drags through every position to
// the bottom, the eighth item from the end asks for the next page, and after each page the thumbnails on
// screen are loaded (every item has its own picture address, so each is a real download and decode).
//
// Figures, all from this one run:
// - the main thread's CPU time per item over the first 1,000 items and over the last 1,000, and their ratio
//   (the cost of adding an item must not grow with the items already shown: at most 1.5x). CPU time of the
//   thread that runs the app (paging, inserting, laying out, scrolling, setting up cells) is what grows when
//   a list view's cost does; waiting for the network and decoding pictures on their own threads is not in
//   it, so the figure holds on a busy machine. Wall time per item is printed alongside;
// - resident memory (peak, reset after the first 1,000 items) against the image cache's memory limit: the
//   decoded thumbnails are bounded by the cache, so the peak must not grow with the items scrolled past.

#include "app/AppClasses.h"
#include "devbackend/DevBackend.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/ImageDownloader.h"
#include "platform/services/ImageViewLoading.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIDriver.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIStoryboard.h"
#include "screens/feeds/ProfileVC.h"
#include "screens/feeds/VideoCVC.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <unistd.h>

using namespace platform;
using Clock = std::chrono::steady_clock;

namespace {
constexpr std::size_t totalItems = 10000;
constexpr std::size_t pageSize = 30;
constexpr std::size_t window = 1000;

// Kilobytes of a line of /proc/self/status ("VmRSS", "VmHWM").
long statusKilobytes(const std::string& key)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(key + ":", 0) == 0)
            return std::stol(line.substr(key.size() + 1));
    return -1;
}
// CPU time of the calling thread, in microseconds.
double threadCpuMicros()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e6 + static_cast<double>(now.tv_nsec) / 1e3;
}

// Starts a new high-water mark of resident memory.
void resetPeakMemory() { std::ofstream("/proc/self/clear_refs") << "5"; }

devbackend::Catalogue benchCatalogue()
{
    devbackend::Catalogue catalogue;
    devbackend::FixtureUser user;
    user.username = "scroller";
    user.fullName = "Long Scroll";
    user.profilePicURL = "/media/photo-2.jpg";
    user.sourceURL = "/tiktok/@scroller";
    user.feed.pageSize = pageSize;
    for (std::size_t i = 0; i < totalItems; ++i) {
        devbackend::FixturePost post;
        post.id = std::to_string(7500000000000000000ULL + i);
        post.username = user.username;
        post.link = "/tiktok/@scroller/video/" + post.id;
        post.profilePicURL = user.profilePicURL;
        // Each item its own address, so every thumbnail is fetched and decoded on its own.
        post.imgUrl = "/media/photo-" + std::to_string(i % 3 + 1) + ".jpg?item=" + std::to_string(i);
        post.noWMUrl = "/media/video.mp4";
        catalogue.addPost(post);
        user.feed.postIds.push_back(post.id);
    }
    catalogue.addUser(user);
    return catalogue;
}

// What the screen's list of received items occupies: the records and the heap blocks of their texts.
double feedMegabytes(const std::vector<Video>& videos)
{
    auto text = [](const std::optional<std::string>& t) {
        return t && t->capacity() > 15 ? static_cast<double>(t->capacity() + 1 + 16) : 0.0;
    };
    double bytes = static_cast<double>(videos.capacity() * sizeof(Video));
    for (const auto& v : videos)
        bytes += text(v.id) + text(v.url) + text(v.imgUrl) + text(v.noWMUrl) + text(v.hdUrl) + text(v.username)
            + text(v.profilePicURL);
    return bytes / 1048576.0;
}

bool thumbnailsLoading(const std::shared_ptr<UICollectionView>& grid)
{
    for (const auto& cell : grid->visibleCells())
        if (auto tile = std::dynamic_pointer_cast<VideoCVC>(cell))
            if (auto cover = tile->imgView.lock(); cover && imageLoadTask(*cover))
                return true;
    return false;
}
} // namespace

int main()
{
    const auto scratch = std::filesystem::temp_directory_path() / ("quorvi-bench-feed-" + std::to_string(::getpid()));
    std::filesystem::create_directories(scratch);
    auto& settings = Settings::shared();
    settings.set("dataDirectory", (scratch / "data").string());
    settings.set("cacheDirectory", (scratch / "cache").string());
    settings.set("picturesDirectory", (scratch / "pictures").string());
    UserDefaults::resetStandardUserDefaults(scratch / "data" / "defaults");
    auto loop = RunLoop::create(RunLoop::ClockMode::manual);
    RunLoop::setMain(loop);

    int status = 0;
    {
        devbackend::DevBackend backend;
        devbackend::DevBackendOptions options;
        options.catalogue = benchCatalogue();
        if (!backend.start(options)) {
            std::cerr << "stand-in backend did not start\n";
            return 1;
        }
        settings.set("primaryBaseURL", backend.baseURL());
        linkAppClasses();

        auto board = UIStoryboard::load("Main");
        if (!board) {
            std::cerr << board.error() << "\n";
            return 1;
        }
        auto caller = std::make_shared<UIViewController>();
        auto navigation = UINavigationController::withRoot(caller);
        auto driver = UIDriver::showing(navigation);
        auto screen = board.value()->instantiate<ProfileVC>("ProfileVC");
        UserInfoDetail info;
        info.username = "scroller";
        info.fullName = "Long Scroll";
        info.profilePicURL = backend.url("/media/photo-2.jpg");
        screen->userInfo = info;

        // The console lines of ten thousand items are not what is measured.
        std::ostringstream quiet;
        auto* console = std::cout.rdbuf(quiet.rdbuf());

        const auto start = Clock::now();
        const double startCpu = threadCpuMicros();
        double firstWindowCpu = 0, lastWindowStartCpu = 0;
        navigation->pushViewController(screen, true);
        driver.advance(UINavigationController::transitionDuration);
        auto grid = screen->collectionView.lock();

        Clock::time_point firstWindowEnd, lastWindowStart;
        long rssAfterFirstWindow = 0, peakRss = 0, peakAtHalf = 0;
        double feedAtHalf = 0;
        std::size_t pages = 0, firstWindowItems = 0, lastWindowItems = 0;
        bool ok = true;
        while (ok && screen->feed.videos.size() < totalItems) {
            const std::size_t before = screen->feed.videos.size();
            // A page has been handled when the items grew and either the next one may be asked for or the feed
            // has ended.
            ok = driver.runUntil(
                [&] {
                    const std::size_t now = screen->feed.videos.size();
                    return now > before && (!screen->isLoading || now >= totalItems);
                },
                60);
            ++pages;
            ok = ok && driver.runUntil([&] { return !thumbnailsLoading(grid); }, 60);
            const std::size_t shown = screen->feed.videos.size();
            if (before < window && shown >= window) {
                firstWindowEnd = Clock::now();
                firstWindowCpu = threadCpuMicros() - startCpu;
                firstWindowItems = shown;
                rssAfterFirstWindow = statusKilobytes("VmRSS");
                resetPeakMemory();
            }
            if (before < totalItems / 2 && shown >= totalItems / 2) {
                peakAtHalf = statusKilobytes("VmHWM");
                feedAtHalf = feedMegabytes(screen->feed.videos);
            }
            if (before < totalItems - window && shown >= totalItems - window) {
                lastWindowStart = Clock::now();
                lastWindowStartCpu = threadCpuMicros();
                lastWindowItems = totalItems - shown;
            }
            loop->runUntilIdle();
            peakRss = std::max(peakRss, statusKilobytes("VmRSS"));
            if (shown < totalItems)
                ok = ok && driver.scrollToBottom(grid);
        }
        const auto end = Clock::now();
        const double lastWindowCpu = threadCpuMicros() - lastWindowStartCpu;
        std::cout.rdbuf(console);

        const long peakAfterFirstWindow = statusKilobytes("VmHWM");
        const auto cache = ImageDownloader::shared().cache();
        if (!ok || screen->feed.videos.size() != totalItems) {
            std::cerr << "the scroll stopped at " << screen->feed.videos.size() << " items after " << pages
                      << " pages: " << driver.lastError() << "\n";
            status = 1;
        } else {
            auto perItem = [](Clock::duration span, std::size_t items) {
                return std::chrono::duration<double, std::micro>(span).count() / static_cast<double>(items);
            };
            const double first = perItem(firstWindowEnd - start, firstWindowItems);
            const double last = perItem(end - lastWindowStart, lastWindowItems);
            std::printf("feed paging: %zu items in %zu pages of %zu over loopback, %.1f s in all\n", totalItems, pages,
                pageSize, std::chrono::duration<double>(end - start).count());
            const double firstCpu = firstWindowCpu / static_cast<double>(firstWindowItems);
            const double lastCpu = lastWindowCpu / static_cast<double>(lastWindowItems);
            std::printf("main-thread CPU per item: first %zu items %.1f us, last %zu items %.1f us, ratio %.2fx "
                        "(limit 1.50x)\n",
                firstWindowItems, firstCpu, lastWindowItems, lastCpu, lastCpu / firstCpu);
            std::printf("wall time per item (network and pictures included): first %.1f us, last %.1f us, ratio "
                        "%.2fx\n",
                first, last, last / first);
            std::printf("memory: resident after the first %zu items %.1f MB; peak while scrolling the other %zu "
                        "%.1f MB (growth %.1f MB); image cache %.1f MB held of a %.1f MB limit; %zu grid cells "
                        "made; the %zu items the screen keeps take %.1f MB of that\n",
                window, rssAfterFirstWindow / 1024.0, totalItems - window, peakAfterFirstWindow / 1024.0,
                (peakAfterFirstWindow - rssAfterFirstWindow) / 1024.0, cache->memoryCost() / 1048576.0,
                cache->memoryCostLimit() / 1048576.0, grid->cellsCreated(), screen->feed.videos.size(),
                feedMegabytes(screen->feed.videos));
            std::printf("memory from the middle (%zu items) to the end: peak %.1f MB -> %.1f MB, of which the kept "
                        "items %.1f MB -> %.1f MB\n",
                totalItems / 2, peakAtHalf / 1024.0, peakAfterFirstWindow / 1024.0, feedAtHalf,
                feedMegabytes(screen->feed.videos));
            if (lastCpu / firstCpu > 1.5)
                status = 2;
        }
        navigation.reset();
        UIApplication::shared().reset();
        backend.stop();
    }
    std::error_code ignored;
    std::filesystem::remove_all(scratch, ignored);
    return status;
}
