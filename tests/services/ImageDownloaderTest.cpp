/*
 * Exercises ImageDownloader and the setImage view helper against the local development backend in
 * BackendEnvironment, whose fault queue makes the media endpoint serve HTML, drop a body
 * mid-transfer or hold an answer back. The fixture shares one ImageCache in a scratch folder with
 * the downloader, so tests can inspect what each load stored in memory or on disk. retrieve and
 * the view tests pump env.loop until the completion delivers an ImageResult. Together the tests
 * cover the lookup order memory, then disk, then network; decoding of three formats; the error
 * kind and cleanup for each broken answer; cancellation when a view gets a newer request; refusal
 * of non-web addresses; and loads whose view has gone.
 */
#include "platform/services/ImageDownloader.h"
#include "devbackend/DefaultCatalogue.h"
#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/Settings.h"
#include "platform/services/ImageViewLoading.h"
#include "tests/support/BackendEnvironment.h"
#include "tests/support/SettledWait.h"

#include <gtest/gtest.h>
#include <webp/encode.h>

#include <fstream>
#include <iterator>

using devbackend::Endpoint;
using devbackend::Fault;
using namespace platform;
using namespace std::chrono_literals;

namespace {

// Reads the whole file as raw bytes. A file that cannot be opened yields an empty string.
std::string readFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
}

void writeFile(const std::filesystem::path& path, const std::string& bytes)
{
    // writeFileAtomically returns nothing on success, so any returned value fails the test; the
    // ASSERT returns only from this helper.
    ASSERT_FALSE(writeFileAtomically(path, bytes));
}

std::string bytesOf(const Data& data) { return { data.begin(), data.end() }; }

// A picture of one colour in the given format.
std::string encodedPicture(const std::string& format, int width, int height)
{
    // One colour (red 200, green 40, blue 90) lets the decode test compare just the first pixel
    // against these values.
    auto image = UIImage::filled(width, height, 200, 40, 90);
    if (format == "png")
        return bytesOf(*image->pngData());
    if (format == "jpeg")
        return bytesOf(*image->jpegData(0.9));
    // Any format other than png or jpeg is encoded as lossless WebP. The row stride is width * 4
    // because the pixels are RGBA. libwebp allocates the output buffer, so WebPFree releases it
    // after the copy.
    std::uint8_t* output = nullptr;
    const auto size = WebPEncodeLosslessRGBA(image->pixels().data(), width, height, width * 4, &output);
    std::string bytes(reinterpret_cast<const char*>(output), size);
    WebPFree(output);
    return bytes;
}

class ImageDownloaderTest : public ::testing::Test {
protected:
    // The absolute address of a media file on the primary backend.
    URL mediaURL(std::string_view name) { return *URL::fromString(env.primary.mediaURL(name)); }

    // Serves `bytes` at /media/<name>.
    URL serve(const std::string& name, const std::string& bytes)
    {
        // A scratch copy is registered under the name, so the backend serves exactly these bytes.
        const auto path = env.scratch / ("served-" + name);
        writeFile(path, bytes);
        EXPECT_TRUE(env.primary.media().registerFile(name, path));
        return mediaURL(name);
    }

    ImageResult retrieve(ImageDownloader& from, const URL& url)
    {
        // The completion may run later from the loop, so the result is captured in an optional.
        std::optional<ImageResult> result;
        from.retrieveImage(url, [&](const ImageResult& r) { result = r; });
        EXPECT_TRUE(env.loop.runUntil([&] { return result.has_value(); }));
        // A wait that times out still yields a result: a transfer error "no answer", so callers
        // fail on the result instead of dereferencing an empty optional.
        return result ? *result : ImageResult(unexpected(ImageError { ImageError::Kind::transfer, "no answer", {} }));
    }

    // Media requests recorded by the primary backend so far; clearRequests resets the list.
    std::size_t mediaRequests() { return env.primary.requests(Endpoint::media).size(); }

    BackendEnvironment env;
    std::filesystem::path folder = env.scratch / "cache" / "images";
    // A shared pointer so the test and the downloader look at the same cache.
    std::shared_ptr<ImageCache> cache = std::make_shared<ImageCache>(folder);
    ImageDownloader downloader { cache };
};

TEST_F(ImageDownloaderTest, secondRequestComesFromMemoryAndARestartedCacheReadsTheDisk)
{
    const auto url = mediaURL(devbackend::fixtures::coverMedia);
    auto first = retrieve(downloader, url);
    ASSERT_TRUE(first) << toString(first.error());
    EXPECT_EQ(first->source, ImageSource::network);
    EXPECT_EQ(first->image->pixelWidth(), 360);
    EXPECT_EQ(first->image->pixelHeight(), 480);

    // The image is now in the cache's memory, so no second request is made.
    auto second = retrieve(downloader, url);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->source, ImageSource::memory);
    EXPECT_EQ(second->image, first->image);

    // One file, named by a hash: nothing of the address reaches the file system.
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    // The only file is named by the cache's file name for the URL string, 64 characters long.
    ASSERT_EQ(names, std::vector<std::string> { ImageCache::fileName(url.absoluteString()) });
    EXPECT_EQ(names[0].size(), 64u);
    // The disk file holds the bytes exactly as served, not a re-encoded picture.
    EXPECT_EQ(readFile(folder / names[0]),
        readFile(std::filesystem::path(QUORVI_DEVBACKEND_MEDIA_DIR) / devbackend::fixtures::coverMedia));

    // A fresh cache on the same folder starts with empty memory and so behaves like a restart; the
    // picture must come from disk.
    ImageDownloader restarted(std::make_shared<ImageCache>(folder));
    auto fromDisk = retrieve(restarted, url);
    ASSERT_TRUE(fromDisk);
    EXPECT_EQ(fromDisk->source, ImageSource::disk);
    EXPECT_EQ(fromDisk->image->pixels(), first->image->pixels());
    EXPECT_EQ(retrieve(restarted, url)->source, ImageSource::memory);
    // Waiting for the backend to settle makes a late request visible. Only the first retrieve
    // reached the network.
    ASSERT_TRUE(waitUntilSettled(env));
    EXPECT_EQ(mediaRequests(), 1u);
}

TEST_F(ImageDownloaderTest, decodesJpegPngAndWebP)
{
    // Each string literal is copied into a std::string, so the comparisons in encodedPicture are
    // string comparisons.
    for (const std::string format : { "jpeg", "png", "webp" }) {
        SCOPED_TRACE(format);
        // Odd sizes such as 31 by 17 check that width and height are not swapped or rounded.
        auto result = retrieve(downloader, serve("picture." + format, encodedPicture(format, 31, 17)));
        ASSERT_TRUE(result) << toString(result.error());
        EXPECT_EQ(result->image->pixelWidth(), 31);
        EXPECT_EQ(result->image->pixelHeight(), 17);
        const auto& pixel = result->image->pixels();
        // A tolerance of 4 absorbs JPEG's loss; PNG and lossless WebP give the exact values.
        EXPECT_NEAR(pixel[0], 200, 4);
        EXPECT_NEAR(pixel[1], 40, 4);
        EXPECT_NEAR(pixel[2], 90, 4);
    }
}

TEST_F(ImageDownloaderTest, aBrokenAnswerGivesAnErrorKeepsThePlaceholderAndCachesNothing)
{
    const auto jpeg = readFile(std::filesystem::path(QUORVI_DEVBACKEND_MEDIA_DIR) / devbackend::fixtures::coverMedia);
    // Each case names the failure, arranges it and returns the URL to load, then gives the error
    // kind the load must report.
    struct Case {
        const char* what;
        std::function<URL()> prepare;
        ImageError::Kind kind;
    } cases[] = {
        { "an HTML page",
            [&] {
                // The next media answer is an HTML page. It arrives in full, so it fails as
                // notAnImage, not as a transfer error.
                env.primary.faults().push(Endpoint::media, Fault::htmlPage());
                return mediaURL(devbackend::fixtures::coverMedia);
            },
            ImageError::Kind::notAnImage },
        { "a JPEG cut short but served whole", [&] { return serve("cut.jpg", jpeg.substr(0, jpeg.size() / 2)); },
            ImageError::Kind::notAnImage },
        { "a connection dropped mid-body",
            [&] {
                // A body cut off by the connection is a transfer error, unlike the half JPEG above
                // that was served whole.
                env.primary.faults().push(Endpoint::media, Fault::dropMidBody());
                return mediaURL(devbackend::fixtures::avatarMedia);
            },
            ImageError::Kind::transfer },
        { "an unknown file (404)", [&] { return mediaURL("missing.jpg"); }, ImageError::Kind::transfer },
    };
    auto placeholder = UIImage::filled(4, 4, 1, 2, 3);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const URL url = c.prepare();
        auto view = std::make_shared<UIImageView>();
        std::optional<ImageResult> result;
        // setImage shows the placeholder, starts the load and reports through the completion; the
        // downloader is passed explicitly so the fixture's cache is used.
        setImage(
            view, url, placeholder, [&](const ImageResult& r) { result = r; }, downloader);
        ASSERT_TRUE(env.loop.runUntil([&] { return result.has_value(); }));
        ASSERT_FALSE(*result);
        EXPECT_EQ(result->error().kind, c.kind) << toString(result->error());
        // A failed load leaves the placeholder in the view.
        EXPECT_EQ(view->image(), placeholder);
        // Nothing from a failed answer is cached, in memory or on disk.
        EXPECT_EQ(cache->imageFromMemory(url.absoluteString()), nullptr);
        EXPECT_FALSE(std::filesystem::exists(cache->diskPath(url.absoluteString())));
    }
}

TEST_F(ImageDownloaderTest, aNewerRequestOnTheSameViewCancelsTheOlderOne)
{
    const auto older = mediaURL(devbackend::fixtures::coverMedia);
    const auto newer = serve("newer.png", encodedPicture("png", 12, 9));
    // The older load is cancelled while the server still holds its answer back, or before its transfer
    // has even started.
    for (const bool olderReachedTheServer : { true, false }) {
        SCOPED_TRACE(olderReachedTheServer ? "cancelled in transfer" : "cancelled before the transfer");
        // Memory and the request log are cleared so each iteration loads from scratch and
        // mediaRequests counts only its own requests.
        cache->clearMemory();
        env.primary.clearRequests();
        // The next media answer is held back for 1500 ms, long enough for the newer request to
        // overtake the older one.
        env.primary.faults().push(Endpoint::media, Fault::delay(1500ms));
        auto cell = std::make_shared<UIImageView>();
        auto placeholder = UIImage::filled(2, 2, 0, 0, 0);
        std::optional<ImageResult> olderResult, newerResult;
        auto olderTask = setImage(
            cell, older, placeholder, [&](const ImageResult& r) { olderResult = r; }, downloader);
        ASSERT_TRUE(olderTask);
        if (olderReachedTheServer) {
            // Only in this branch does the test wait until the server has seen the older request.
            ASSERT_TRUE(env.loop.runUntil([&] { return mediaRequests() == 1; }));
        }
        setImage(
            cell, newer, placeholder, [&](const ImageResult& r) { newerResult = r; }, downloader);
        // Cancellation happens inside the second setImage, before the loop runs again.
        EXPECT_TRUE(olderTask->isCancelled());
        ASSERT_TRUE(env.loop.runUntil([&] { return olderResult && newerResult; }));

        ASSERT_FALSE(*olderResult);
        EXPECT_EQ(olderResult->error().kind, ImageError::Kind::cancelled);
        ASSERT_TRUE(*newerResult);
        ASSERT_TRUE(cell->image());
        EXPECT_EQ(cell->image()->pixelWidth(), 12);
        // Its completion was the older load's last step: nothing of it can reach the view any more.
        env.loop.runUntilIdle();
        EXPECT_EQ(cell->image()->pixelWidth(), 12);
        // Once the newer load has finished, no task is attached to the view any more.
        EXPECT_EQ(imageLoadTask(*cell), nullptr);
    }
}

TEST_F(ImageDownloaderTest, withoutAURLTheViewShowsThePlaceholderAndAnEarlierLoadIsDropped)
{
    // A 300 ms delay keeps the first load pending when the URL is removed.
    env.primary.faults().push(Endpoint::media, Fault::delay(300ms));
    auto view = std::make_shared<UIImageView>();
    std::optional<ImageResult> earlier;
    setImage(
        view, mediaURL(devbackend::fixtures::coverMedia), UIImage::filled(2, 2, 9, 9, 9),
        [&](const ImageResult& r) { earlier = r; }, downloader);
    // With no URL, setImage returns no task and shows the placeholder at once, here nullptr.
    EXPECT_EQ(setImage(view, std::nullopt, nullptr, {}, downloader), nullptr);
    EXPECT_EQ(view->image(), nullptr);
    ASSERT_TRUE(env.loop.runUntil([&] { return earlier.has_value(); }));
    EXPECT_EQ(earlier->error().kind, ImageError::Kind::cancelled);
    // The cancelled load puts nothing into the view after the wait.
    EXPECT_EQ(view->image(), nullptr);
}

TEST_F(ImageDownloaderTest, onlyWebAddressesAreFetched)
{
    // A file, an ftp and a data address: each is refused as unsupportedURL before any transfer.
    for (const char* address : { "file:///etc/hosts", "ftp://127.0.0.1/a.jpg", "data:image/png;base64,AAAA" }) {
        SCOPED_TRACE(address);
        auto url = URL::fromString(address);
        ASSERT_TRUE(url);
        auto result = retrieve(downloader, *url);
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error().kind, ImageError::Kind::unsupportedURL);
    }
    // Refused addresses leave the cache folder absent or empty.
    EXPECT_TRUE(!std::filesystem::exists(folder) || std::filesystem::is_empty(folder));
}

TEST_F(ImageDownloaderTest, theSharedCacheLivesInTheCacheFolderAndAMemoryHitIsShownAtOnce)
{
    // The shared cache lives in the Settings cache directory under "images"; the environment
    // places that directory at scratch/cache, as the check below shows.
    EXPECT_EQ(ImageCache::shared()->folder(), Settings::shared().cacheDirectory() / "images");
    const auto url = mediaURL(devbackend::fixtures::avatarMedia);
    auto first = std::make_shared<UIImageView>();
    auto placeholder = UIImage::filled(2, 2, 9, 9, 9);
    // Without a downloader, setImage uses the shared cache. A network load returns a task and
    // shows the placeholder until the picture arrives.
    ASSERT_TRUE(setImage(first, url, placeholder));
    EXPECT_EQ(first->image(), placeholder);
    ASSERT_TRUE(env.loop.runUntil([&] { return first->image() != placeholder; }));
    EXPECT_TRUE(std::filesystem::exists(env.scratch / "cache" / "images" / ImageCache::fileName(url.absoluteString())));

    // A reused cell: the cached picture replaces the previous one without passing through the placeholder.
    auto cell = std::make_shared<UIImageView>(UIImage::filled(3, 3, 1, 1, 1));
    // A memory hit returns no task and sets the picture synchronously, replacing the cell's old
    // image directly.
    EXPECT_EQ(setImage(cell, url, placeholder), nullptr);
    EXPECT_EQ(cell->image(), first->image());
}

TEST_F(ImageDownloaderTest, aCachedFileThatNoLongerDecodesIsFetchedAgain)
{
    const auto url = mediaURL(devbackend::fixtures::coverMedia);
    ASSERT_TRUE(retrieve(downloader, url));
    // The disk copy is overwritten with bytes that do not decode, while memory still holds the
    // picture.
    writeFile(cache->diskPath(url.absoluteString()), "not a picture");

    // The restarted cache has empty memory, so it reaches the broken file; that file must not
    // count as a hit.
    ImageDownloader restarted(std::make_shared<ImageCache>(folder));
    auto again = retrieve(restarted, url);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->source, ImageSource::network);
    // The fresh download replaced the broken file with one that decodes.
    EXPECT_TRUE(UIImage::fromData(dataFromString(readFile(cache->diskPath(url.absoluteString())))));
    ASSERT_TRUE(waitUntilSettled(env));
    // Two media requests: the first load and the re-fetch.
    EXPECT_EQ(mediaRequests(), 2u);
}

TEST_F(ImageDownloaderTest, aViewThatIsGoneWhenTheImageArrivesIsLeftAlone)
{
    auto view = std::make_shared<UIImageView>();
    std::optional<ImageResult> result;
    setImage(
        view, mediaURL(devbackend::fixtures::coverMedia), nullptr, [&](const ImageResult& r) { result = r; },
        downloader);
    // A weak pointer observes the view after the test drops its only strong reference.
    std::weak_ptr<UIImageView> weak = view;
    view.reset();
    EXPECT_TRUE(weak.expired()) << "a running load does not keep its view alive";
    ASSERT_TRUE(env.loop.runUntil([&] { return result.has_value(); }));
    // The load still completes successfully, with no view to update.
    EXPECT_TRUE(*result);
}

} // namespace
