/*
 * Prepares the app under test for benchmarks: it points the app's settings at folders under a
 * scratch folder, fills the saved-posts history with noisy pictures and starts a local backend
 * whose catalogue holds video posts. pointAppAt builds on pointFoldersAt, so the folder settings
 * and the defaults file share one root. storeNoisyHistory writes its entries through saveHistory.
 */
#include "bench/support/BenchApp.h"

#include "data/HistoryModel.h"
#include "data/LocalStorage.h"
#include "devbackend/DevBackend.h"
#include "platform/foundation/Base64.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/UIImage.h"

#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <random>
#include <stdexcept>
#include <vector>

namespace {

// The least size in bytes a thumbnail's JPEG must reach: 10 * 1024 = 10240.
constexpr std::size_t pictureBytes = 10 * 1024;

std::string noisyThumbnail(std::mt19937& random)
{
    // Tries sides of 64, 72, 80 and so on, and returns the first picture whose encoding at quality
    // 0.3 reaches pictureBytes. There is no upper bound, so the loop ends only by returning or
    // throwing.
    for (int side = 64;; side += 8) {
        std::vector<std::uint8_t> rgba(static_cast<std::size_t>(side * side * 4));
        for (auto& byte : rgba)
            byte = static_cast<std::uint8_t>(random());
        auto jpeg = platform::UIImage::fromPixels(side, side, std::move(rgba))->jpegData(0.3);
        if (!jpeg)
            throw std::runtime_error("no JPEG encoder");
        if (jpeg->size() >= pictureBytes)
            return platform::base64Encode(*jpeg);
    }
}

} // namespace

void pointFoldersAt(const std::filesystem::path& work)
{
    auto& settings = platform::Settings::shared();
    settings.set("dataDirectory", (work / "data").string());
    settings.set("cacheDirectory", (work / "cache").string());
    settings.set("picturesDirectory", (work / "pictures").string());
    settings.set("photoLibraryAuthorization", "authorized");
}

void pointAppAt(const std::filesystem::path& work, const std::string& baseURL)
{
    pointFoldersAt(work);
    // The defaults go under work/data as well, so everything the app keeps sits beneath work.
    platform::UserDefaults::resetStandardUserDefaults(work / "data" / "defaults");
    auto& settings = platform::Settings::shared();
    settings.set("primaryBaseURL", baseURL);
    settings.set("secondaryBaseURL", baseURL);
}

void storeNoisyHistory(int entries)
{
    // The fixed seed 42 makes every run build the same sixteen pictures, so figures from different
    // runs compare.
    std::mt19937 random(42);
    std::vector<std::string> pictures;
    for (int i = 0; i < 16; ++i)
        pictures.push_back(noisyThumbnail(random));
    std::vector<HistoryModel> history;
    history.reserve(static_cast<std::size_t>(entries));
    for (int i = 0; i < entries; ++i) {
        // Ids count up from 7300000000000000000, well within long long. Entry 3 gets
        // 7300000000000000003, so the newest id comes last.
        auto id = std::to_string(7300000000000000000LL + i);
        // The picture is index i modulo 16, so entry 17 reuses picture 1.
        history.push_back({ id, "user_" + std::to_string(i), "31.01.2024", "https://vm.example.test/p/" + id,
            std::string(pictures[static_cast<std::size_t>(i) % pictures.size()]) });
    }
    saveHistory(std::move(history));
}

devbackend::DevBackend& startBackendWithVideoPosts(
    const std::vector<std::string>& ids, const std::string& mediaName, const std::filesystem::path& video)
{
    auto catalogue = devbackend::Catalogue::makeDefault();
    for (const auto& id : ids) {
        devbackend::FixturePost post;
        post.id = id;
        post.username = "alice";
        post.link = "/tiktok/@alice/video/" + id;
        post.profilePicURL = "/media/photo-2.jpg";
        post.imgUrl = "/media/photo-1.jpg";
        post.noWMUrl = "/media/" + mediaName;
        post.hdUrl = "/media/" + mediaName;
        catalogue.addPost(post);
    }
    devbackend::DevBackendOptions options;
    options.catalogue = std::move(catalogue);
    // Made with new and never freed, so the returned reference stays valid for the rest of the
    // run.
    auto* made = new devbackend::DevBackend();
    // Both the start and the registration of the video under mediaName must succeed. The || skips
    // registration when the start fails.
    if (!made->start(std::move(options)) || !made->media().registerFile(mediaName, video)) {
        std::cerr << "stand-in backend did not start\n";
        std::exit(1);
    }
    return *made;
}
