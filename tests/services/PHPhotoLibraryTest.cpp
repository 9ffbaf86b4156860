/*
 * Checks adding pictures and videos to the photo library end to end: media files made with ffmpeg
 * go through performChanges, and results are read back from the folder that the shared Settings
 * name as the pictures directory. SetUp points that setting at a scratch folder and grants access;
 * add runs one change block and blocks until its completion fills the shared Result; assets lists
 * what the library then holds. Since add waits for a non-zero call count, every later add must
 * follow a reset of result.calls.
 */
#include "platform/services/PHPhotoLibrary.h"

#include "TestMedia.h"

#include "platform/foundation/Settings.h"
#include "tests/support/SyncRecorder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <mutex>
#include <sched.h>
#include <set>
#include <sys/mount.h>
#include <sys/wait.h>
#include <thread>

using platform::PHAssetChangeRequest;
using platform::PHAuthorizationStatus;
using platform::PHPhotoLibrary;
using platform::PHPhotosError;
using platform::Settings;
using platform::URL;

namespace {
// Written by the completion handler on another thread and read by the test thread, so fields
// change under mutex; calls tells a waiter that an answer has arrived.
struct Result {
    std::mutex mutex;
    std::condition_variable arrived;
    int calls = 0;
    bool success = false;
    std::optional<PHPhotosError> error;
    std::thread::id thread;
};

class PhotoLibraryTest : public testing::Test {
protected:
    void SetUp() override
    {
        Settings::shared().set("picturesDirectory", library.path().string());
        Settings::shared().set("photoLibraryAuthorization", "authorized");
        PHPhotoLibrary::setAuthorizationPrompt(nullptr);
    }
    // The prompt in asksAnUndecidedUserOnceAndKeepsTheAnswer captures a local by reference, so it
    // must not outlive its test.
    void TearDown() override { PHPhotoLibrary::setAuthorizationPrompt(nullptr); }

    // Adds one file through a change block and waits for the completion.
    Result& add(const std::filesystem::path& file, PHAssetChangeRequest::Kind kind)
    {
        PHPhotoLibrary photos;
        photos.performChanges(
            [file, kind] {
                auto url = URL::fileURL(file.string());
                auto* request = kind == PHAssetChangeRequest::Kind::image
                    ? PHAssetChangeRequest::creationRequestForAssetFromImageAtFileURL(url)
                    : PHAssetChangeRequest::creationRequestForAssetFromVideoAtFileURL(url);
                // Inside a change block a creation request must be granted; outside one the same
                // call gives nullptr.
                EXPECT_NE(request, nullptr);
            },
            [this](bool success, const std::optional<PHPhotosError>& error) {
                std::lock_guard lock(result.mutex);
                ++result.calls;
                result.success = success;
                result.error = error;
                result.thread = std::this_thread::get_id();
                result.arrived.notify_all();
            });
        // Waits up to 30 seconds. calls is never zeroed here, so if the caller forgets, the
        // predicate already holds and the previous outcome returns.
        std::unique_lock lock(result.mutex);
        EXPECT_TRUE(result.arrived.wait_for(lock, std::chrono::seconds(30), [&] { return result.calls > 0; }));
        // A reference to the fixture's single Result, so the next add overwrites it.
        return result;
    }

    std::vector<std::filesystem::path> assets() const
    {
        std::vector<std::filesystem::path> found;
        for (const auto& entry : std::filesystem::directory_iterator(library.path()))
            found.push_back(entry.path());
        return found;
    }

    // media holds the offered files; library is the pictures directory, so assets sees only what
    // was added.
    ScratchFolder media;
    ScratchFolder library;
    Result result;
};

TEST_F(PhotoLibraryTest, addsRealPicturesUnderNewNamesOnAnotherThread)
{
    for (const char* name : { "photo.jpg", "photo.png", "photo.webp" }) {
        testmedia::makePicture(media / name);
        result.calls = 0;
        auto& outcome = add(media / name, PHAssetChangeRequest::Kind::image);
        EXPECT_TRUE(outcome.success) << name << ": " << (outcome.error ? outcome.error->description : "");
        EXPECT_FALSE(outcome.error.has_value());
        EXPECT_NE(outcome.thread, std::this_thread::get_id());
    }
    // The same picture again is a new asset, not a replacement.
    result.calls = 0;
    EXPECT_TRUE(add(media / "photo.jpg", PHAssetChangeRequest::Kind::image).success);

    auto added = assets();
    // Three formats plus the repeated JPEG make four files but only three extensions.
    ASSERT_EQ(added.size(), 4u);
    std::set<std::string> extensions;
    for (const auto& path : added) {
        EXPECT_TRUE(path.filename().string().starts_with("IMG_")) << path;
        extensions.insert(path.extension().string());
    }
    EXPECT_EQ(extensions, (std::set<std::string> { ".jpg", ".png", ".webp" }));
    // The library holds the original's bytes.
    auto jpeg = std::find_if(added.begin(), added.end(), [](auto& p) { return p.extension() == ".jpg"; });
    EXPECT_EQ(testmedia::readFile(*jpeg), testmedia::readFile(media / "photo.jpg"));
}

TEST_F(PhotoLibraryTest, addsARealVideo)
{
    testmedia::makeVideo(media / "clip.mp4", 1.0);
    auto& outcome = add(media / "clip.mp4", PHAssetChangeRequest::Kind::video);
    EXPECT_TRUE(outcome.success) << (outcome.error ? outcome.error->description : "");
    auto added = assets();
    ASSERT_EQ(added.size(), 1u);
    EXPECT_TRUE(added[0].filename().string().starts_with("VID_"));
    EXPECT_EQ(added[0].extension(), ".mp4");
    // probe lists each stream's codec in order: H.264 video, then AAC audio, as makeVideo encodes.
    EXPECT_EQ(testmedia::probe(added[0]).codecs, (std::vector<AVCodecID> { AV_CODEC_ID_H264, AV_CODEC_ID_AAC }));
}

TEST_F(PhotoLibraryTest, refusesFilesThatAreNotWhatTheyClaim)
{
    testmedia::writeText(media / "note.jpg", "just some text, not a picture");
    testmedia::makePicture(media / "still.jpg");
    testmedia::makeVideo(media / "clip.mp4", 1.0);
    auto whole = testmedia::readFile(media / "still.jpg");
    // The first half of a real JPEG: a valid start whose picture data stops short.
    testmedia::writeText(media / "cut.jpg", whole.substr(0, whole.size() / 2));
    // Index at the front, media cut at half: it opens, and its first frames even play.
    testmedia::makeVideo(media / "long.mp4", 4.0);
    whole = testmedia::readFile(media / "long.mp4");
    testmedia::writeText(media / "cut.mp4", whole.substr(0, whole.size() / 2));

    // Every entry is wrong in content, not name: text, a truncated file, or a real file of the
    // other kind.
    const std::pair<std::filesystem::path, PHAssetChangeRequest::Kind> refused[] = {
        { media / "note.jpg", PHAssetChangeRequest::Kind::image },
        { media / "note.jpg", PHAssetChangeRequest::Kind::video },
        { media / "cut.jpg", PHAssetChangeRequest::Kind::image },
        { media / "still.jpg", PHAssetChangeRequest::Kind::video },
        { media / "clip.mp4", PHAssetChangeRequest::Kind::image },
        { media / "cut.mp4", PHAssetChangeRequest::Kind::video },
    };
    for (const auto& [file, kind] : refused) {
        result.calls = 0;
        auto& outcome = add(file, kind);
        EXPECT_FALSE(outcome.success) << file;
        ASSERT_TRUE(outcome.error.has_value()) << file;
        EXPECT_EQ(outcome.error->code, platform::PHPhotosErrorInvalidResource) << file;
    }
    result.calls = 0;
    // A path that does not exist is a missing resource, not an invalid one.
    EXPECT_EQ(add(media / "absent.jpg", PHAssetChangeRequest::Kind::image).error->code,
        platform::PHPhotosErrorMissingResource);
    EXPECT_TRUE(assets().empty());
}

// A file on the library's own file system becomes the asset under its new name, without a copy; its data
// is synced before the name exists, and the folder after, so a power cut loses neither.
TEST_F(PhotoLibraryTest, linksTheFileInAndSyncsItAndTheFolder)
{
    testmedia::makeVideo(media / "clip.mp4", 1.0);
    SyncRecorder syncs;
    auto& outcome = add(media / "clip.mp4", PHAssetChangeRequest::Kind::video);
    ASSERT_TRUE(outcome.success) << (outcome.error ? outcome.error->description : "");
    auto added = assets();
    ASSERT_EQ(added.size(), 1u);
    // Two links mean the source and asset names share one inode; a copy would leave one.
    EXPECT_EQ(std::filesystem::hard_link_count(added[0]), 2u) << "the file was copied, not linked";
    EXPECT_TRUE(std::filesystem::equivalent(added[0], media / "clip.mp4"));
    EXPECT_TRUE(syncs.syncedFile(added[0]));
    EXPECT_TRUE(syncs.syncedFolderHolding(library.path(), added[0].filename().string()));
}

// Telling a picture from anything else reads only what the decision needs: a video or a large damaged
// file offered as a picture must not be read into memory whole.
TEST_F(PhotoLibraryTest, checksALargeFileOfferedAsAPictureWithoutHoldingIt)
{
    // 128 MiB, four times the 32 MiB growth allowed below.
    constexpr std::uintmax_t size = 128u << 20;
    // movie.jpg opens with an MP4 ftyp box. Explicit lengths keep the embedded zero bytes at which
    // a plain literal would stop.
    const std::pair<const char*, std::string> files[] = {
        { "movie.jpg",
            std::string("\0\0\0\x20"
                        "ftypisom\0\0\x02\0",
                16) },
        { "damaged.jpg", std::string("\xFF\xD8\xFF\xE0", 4) },
    };
    for (const auto& [name, head] : files) {
        // 64 KiB of filler follows each head; resize_file then extends the file with zero bytes to
        // the full size.
        testmedia::writeText(media / name, head + std::string(64 * 1024, '\x55'));
        std::filesystem::resize_file(media / name, size);
        // The peak must restart near the current resident size, or a stale high peak would hide
        // any growth.
        if (!testmedia::resetPeakMemory())
            GTEST_SKIP() << "the peak of resident memory cannot be reset here";
        const long before = testmedia::residentKiB("VmRSS");
        result.calls = 0;
        auto& outcome = add(media / name, PHAssetChangeRequest::Kind::image);
        EXPECT_FALSE(outcome.success) << name;
        // VmHWM minus the earlier VmRSS is the growth during the add in KiB; reading all 128 MiB
        // would add about 131072, far above 32768.
        EXPECT_LT(testmedia::residentKiB("VmHWM") - before, 32 * 1024) << name << " was read whole";
    }
    EXPECT_TRUE(assets().empty());
}

TEST_F(PhotoLibraryTest, reportsDeniedAccessWith3311)
{
    testmedia::makePicture(media / "photo.jpg");
    Settings::shared().set("photoLibraryAuthorization", "denied");
    EXPECT_EQ(PHPhotoLibrary::authorizationStatusForAccessLevel(platform::PHAccessLevel::addOnly),
        PHAuthorizationStatus::denied);
    auto& outcome = add(media / "photo.jpg", PHAssetChangeRequest::Kind::image);
    EXPECT_FALSE(outcome.success);
    ASSERT_TRUE(outcome.error.has_value());
    EXPECT_EQ(outcome.error->code, platform::PHPhotosErrorAccessUserDenied);

    Settings::shared().set("photoLibraryAuthorization", "restricted");
    result.calls = 0;
    EXPECT_EQ(add(media / "photo.jpg", PHAssetChangeRequest::Kind::image).error->code,
        platform::PHPhotosErrorAccessRestricted);
    EXPECT_TRUE(assets().empty());
}

TEST_F(PhotoLibraryTest, asksAnUndecidedUserOnceAndKeepsTheAnswer)
{
    testmedia::makePicture(media / "photo.jpg");
    Settings::shared().set("photoLibraryAuthorization", "notDetermined");
    std::atomic<int> asked { 0 };
    PHPhotoLibrary::setAuthorizationPrompt([&](platform::PHAccessLevel) {
        ++asked;
        return PHAuthorizationStatus::denied;
    });
    EXPECT_EQ(add(media / "photo.jpg", PHAssetChangeRequest::Kind::image).error->code,
        platform::PHPhotosErrorAccessUserDenied);
    result.calls = 0;
    // This add must reuse the stored denial without calling the prompt again.
    add(media / "photo.jpg", PHAssetChangeRequest::Kind::image);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(PHPhotoLibrary::authorizationStatusForAccessLevel(platform::PHAccessLevel::addOnly),
        PHAuthorizationStatus::denied);
}

TEST_F(PhotoLibraryTest, asksForNothingOutsideAChangeBlock)
{
    EXPECT_EQ(PHAssetChangeRequest::creationRequestForAssetFromImageAtFileURL(URL::fileURL("/tmp/x.jpg")), nullptr);
}

// A real full disk: a tiny tmpfs mounted in a private mount namespace of a child process, so nothing
// outside the test sees it. The child reports the library's error code as its exit status.
TEST_F(PhotoLibraryTest, reportsAFullDiskWith3305)
{
    // Far more than the 16 KiB tmpfs below can hold.
    testmedia::makeVideo(media / "clip.mp4", 2.0, "320x240");
    // The tmpfs covers this folder only inside the child's namespace.
    const auto small = library / "small";
    std::filesystem::create_directories(small);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // A plain mount namespace needs privilege; failing that, a user namespace is tried with
        // it. Codes from 200 mark setup failures, apart from library results.
        if (::unshare(CLONE_NEWNS) != 0 && ::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
            ::_exit(200);
        // Making every mount under / private first keeps the tmpfs from propagating to the parent.
        if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0
            || ::mount("tmpfs", small.c_str(), "tmpfs", 0, "size=16k") != 0)
            ::_exit(201);
        Settings::shared().set("picturesDirectory", (small / "Quorvi").string());
        PHPhotoLibrary photos;
        // The completion runs on another thread, so the child waits on this promise before
        // exiting.
        std::promise<int> code;
        photos.performChanges(
            [&] {
                PHAssetChangeRequest::creationRequestForAssetFromVideoAtFileURL(
                    URL::fileURL((media / "clip.mp4").string()));
            },
            [&](bool success, const std::optional<PHPhotosError>& error) {
                // Subtracting 3300 lets a code a little above 3300 fit in an exit status; 0 means
                // success, 199 a failure without an error.
                code.set_value(success ? 0 : error ? error->code - 3300 : 199);
            });
        ::_exit(code.get_future().get());
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    // Codes from 200 come from the child's setup, so the machine cannot run this test.
    if (WEXITSTATUS(status) >= 200)
        GTEST_SKIP() << "this machine cannot mount a private tmpfs (status " << WEXITSTATUS(status) << ")";
    EXPECT_EQ(WEXITSTATUS(status) + 3300, platform::PHPhotosErrorNotEnoughSpace);
}
} // namespace
