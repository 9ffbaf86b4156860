// Opening a bookmark collection of 100, 1,000 and 10,000 posts whose pictures are real JPEGs of about 10 KB,
// through the collection detail's scene from the main storyboard, up to its first screen of items. The figures
// that matter, all from one run: the time to the first screen next to the time of reading the stored
// document alone (what every opening must pay), the cost beyond that read (it must not grow with the number of
// posts: only the items on show are decoded), the pictures decoded, and the peak memory after each size.
#include "app/AppClasses.h"
#include "data/LocalStorage.h"
#include "platform/foundation/Base64.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIStoryboard.h"
#include "platform/ui/UIWindow.h"
#include "screens/collections/CollectionDetailVC.h"

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <vector>

using namespace platform;

namespace {

using Clock = std::chrono::steady_clock;

double millisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Noise does not compress: a picture of this size makes a JPEG of about 10 KB at quality 0.3.
std::string noisyThumbnail(unsigned seed)
{
    std::mt19937 random(seed);
    const int width = 128, height = 170;
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width * height * 4));
    for (std::size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = i % 4 == 3 ? 255 : static_cast<std::uint8_t>(random());
    auto jpeg = UIImage::fromPixels(width, height, std::move(pixels))->jpegData(0.3);
    return jpeg ? base64Encode(*jpeg) : std::string();
}

double median(std::vector<double> values)
{
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2), values.end());
    return values[values.size() / 2];
}

struct Opening {
    double readMs = 0; // loadCollections alone
    double firstScreenMs = 0; // scene, load, layout and the items on show
    std::size_t itemsMade = 0;
    long peakKB = 0;
};

Opening open(std::size_t posts, const std::vector<std::string>& pictures)
{
    std::vector<VideoModel> videos;
    videos.reserve(posts);
    for (std::size_t i = 0; i < posts; ++i)
        videos.push_back(
            { pictures[i % pictures.size()], "https://www.example.com/@someone/video/" + std::to_string(i) });
    saveCollections({ { "Bench", std::move(videos) } });
    UserDefaults::standardUserDefaults().reloadFromDisk();

    Opening result;
    auto start = Clock::now();
    auto read = loadCollections();
    result.readMs = millisecondsSince(start);
    if (!read)
        std::abort();
    read.reset();
    UserDefaults::standardUserDefaults().reloadFromDisk();

    UserDefaults::standardUserDefaults().reloadFromDisk();
    start = Clock::now();
    auto board = UIStoryboard::load("Main");
    auto detail = board ? board.value()->instantiate<CollectionDetailVC>("CollectionDetailVC") : nullptr;
    if (!detail)
        std::abort();
    detail->collectionIndex = 0;
    auto window = std::make_shared<UIWindow>(CGRect { 0, 0, 375, 812 });
    window->setRootViewController(UINavigationController::withRoot(detail));
    window->makeKeyAndVisible();
    RunLoop::main()->runUntilIdle();
    window->layoutIfNeeded();
    result.firstScreenMs = millisecondsSince(start);
    result.itemsMade = detail->collectionView.lock()->cellsCreated();

    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    result.peakKB = usage.ru_maxrss;
    window->setRootViewController(nullptr);
    RunLoop::main()->runUntilIdle();
    detail.reset();
    window.reset();

    // The read again, now that the allocator has the memory at hand as it had for the screen's own read.
    UserDefaults::standardUserDefaults().reloadFromDisk();
    start = Clock::now();
    read = loadCollections();
    result.readMs = std::min(result.readMs, millisecondsSince(start));
    return result;
}

} // namespace

int main()
{
    const auto scratch
        = std::filesystem::temp_directory_path() / ("quorvi-bench-collection-" + std::to_string(getpid()));
    std::filesystem::create_directories(scratch);
    Settings::shared().set("dataDirectory", scratch.string());
    UserDefaults::resetStandardUserDefaults(scratch / "defaults");
    RunLoop::setMain(RunLoop::create(RunLoop::ClockMode::manual));
    linkAppClasses();

    std::vector<std::string> pictures;
    for (unsigned i = 0; i < 16; ++i)
        pictures.push_back(noisyThumbnail(i));
    std::printf("picture: %zu characters of base64 (%zu bytes of JPEG)\n", pictures.front().size(),
        pictures.front().size() / 4 * 3);

    open(100, pictures); // warm up: the scene file, the image asset, the code
    std::vector<std::pair<std::size_t, Opening>> runs;
    for (std::size_t posts : { 100, 1000, 10000 }) {
        // Medians of five openings: the machine may be busy, and one slow turn says little.
        std::vector<double> reads, screens;
        Opening best;
        for (int round = 0; round < 5; ++round) {
            auto one = open(posts, pictures);
            reads.push_back(one.readMs);
            screens.push_back(one.firstScreenMs);
            best.itemsMade = one.itemsMade;
            best.peakKB = one.peakKB;
        }
        best.readMs = median(reads);
        best.firstScreenMs = median(screens);
        runs.push_back({ posts, best });
        std::printf("%6zu posts: read %8.2f ms, first screen %8.2f ms (%.2fx the read), beyond the read %7.2f ms, "
                    "%zu items made, peak memory %ld KB\n",
            posts, best.readMs, best.firstScreenMs, best.firstScreenMs / best.readMs, best.firstScreenMs - best.readMs,
            best.itemsMade, best.peakKB);
    }
    const double small = runs.front().second.firstScreenMs - runs.front().second.readMs;
    const double large = runs.back().second.firstScreenMs - runs.back().second.readMs;
    std::printf("beyond the read: 10,000 posts / 100 posts = %.2fx\n", large / small);
    std::filesystem::remove_all(scratch);
}
