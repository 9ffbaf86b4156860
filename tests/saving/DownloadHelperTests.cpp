/*
 * Tests DownloadHelper::shared().download against the fake backend and a local chunked HTTP
 * server. Each call fetches one URL, saves it into the fixture's photo library folder and reports
 * a DownloadStatus through its callback. The fixture's download method checks that the callback
 * runs exactly once and that the working folders are already empty when it runs, so every test
 * also checks cleanup. Tables of bad inputs, full-disk and offline cases fix which status each
 * failure gives, and the last test checks the progress text written into a screen's popup.
 */
#include "devbackend/Fault.h"
#include "platform/services/MediaFileCheck.h"
#include "platform/ui/UIDriver.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIViewController.h"
#include "saving/DownloadHelper.h"
#include "tests/saving/SavingFixture.h"
#include "tests/support/FullDisk.h"
#include "uikit/KDPopupView.h"
#include "uikit/PopupPresentation.h"
#include "uikit/UIKitClasses.h"

#include <httplib.h>

#include <algorithm>
#include <optional>
#include <thread>

namespace {
using devbackend::Endpoint;
using devbackend::Fault;

// What one download reported, and what the working folders held at that moment.
struct Outcome {
    // Counts callback invocations, so a second report after the first shows up as 2.
    int calls = 0;
    std::optional<DownloadStatus> status;
    bool foldersEmptyAtCompletion = false;
};

// Serves one file in small chunks of a chunked answer, which never says the body's length.
class ChunkedServer {
public:
    // Registers /media before binding, so the handler exists once listening starts. The provider
    // gets the offset already sent, writes at most 4096 bytes from there and calls done at the
    // end. A 10000-byte body goes out as 4096, 4096 and 1808 bytes with no length header.
    explicit ChunkedServer(std::string body)
    {
        server_.Get("/media", [body = std::move(body)](const httplib::Request&, httplib::Response& response) {
            response.set_chunked_content_provider("image/jpeg", [body](std::size_t offset, httplib::DataSink& sink) {
                if (offset >= body.size()) {
                    sink.done();
                    return true;
                }
                return sink.write(body.data() + offset, std::min<std::size_t>(4096, body.size() - offset));
            });
        });
        // bind_to_any_port picks a free local port; listen_after_bind then runs the accept loop on
        // its own thread.
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
    }
    // stop ends the listen loop so join can return. The thread uses this object, so it must be
    // joined before the members are destroyed.
    ~ChunkedServer()
    {
        server_.stop();
        thread_.join();
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/media"; }

private:
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
};

class DownloadHelperTest : public SavingFixture {
protected:
    // The outcome lives in a shared_ptr that the callback holds, so the callback can still write
    // to it if it fires after this frame. The method waits with a limit of 30 for the first call,
    // then drains the loop so that any further call is counted.
    Outcome download(const std::string& url, bool isHD, bool isVideo)
    {
        auto outcome = std::make_shared<Outcome>();
        DownloadHelper::shared().download(url, isHD, isVideo, nullptr, "", [outcome](DownloadStatus status) {
            ++outcome->calls;
            outcome->status = status;
            // Read inside the callback, because the folders must already be empty at the moment
            // the status is reported, not merely afterwards.
            outcome->foldersEmptyAtCompletion = workingFoldersEmpty();
        });
        EXPECT_TRUE(env.loop.runUntil([&] { return outcome->calls > 0; }, 30));
        // Anything still on its way would arrive now: a second status is a fault.
        env.loop.runUntilIdle();
        EXPECT_EQ(outcome->calls, 1);
        EXPECT_TRUE(outcome->foldersEmptyAtCompletion);
        return *outcome;
    }

    std::string media(const std::string& name) { return env.primary.mediaURL(name); }
};

// The item is named VID_….mp4 and matches the served bytes. The console shows the byte count and
// the documents folder, and no FINAL line appears because a non-HD video is not remuxed.
TEST_F(DownloadHelperTest, VideoLandsInTheLibraryByteForByte)
{
    auto outcome = download(media("video.mp4"), false, true);
    EXPECT_EQ(outcome.status, DownloadStatus::success);
    auto items = libraryItems();
    ASSERT_EQ(items.size(), 1u);
    EXPECT_TRUE(items[0].starts_with("VID_") && items[0].ends_with(".mp4")) << items[0];
    EXPECT_EQ(readFile(libraryFolder() / items[0]), sampleMedia("video.mp4"));
    EXPECT_TRUE(console.contains(std::to_string(sampleMedia("video.mp4").size()) + " bytes"));
    EXPECT_TRUE(console.contains("Directory: " + documentsFolder().string()));
    EXPECT_FALSE(console.contains("FINAL"));
}

TEST_F(DownloadHelperTest, PhotoLandsInTheLibraryAsAPicture)
{
    auto outcome = download(media("photo-2.jpg"), false, false);
    EXPECT_EQ(outcome.status, DownloadStatus::success);
    auto items = libraryItems();
    ASSERT_EQ(items.size(), 1u);
    EXPECT_TRUE(items[0].starts_with("IMG_")) << items[0];
    EXPECT_EQ(readFile(libraryFolder() / items[0]), sampleMedia("photo-2.jpg"));
}

// With isHD set the file goes through the remux step, which prints FINAL, and the library item is
// a playable .mov.
TEST_F(DownloadHelperTest, HDVideoIsRemuxedIntoAQuickTimeFile)
{
    auto outcome = download(media("video-hd.mp4"), true, true);
    EXPECT_EQ(outcome.status, DownloadStatus::success);
    auto items = libraryItems();
    ASSERT_EQ(items.size(), 1u);
    EXPECT_TRUE(items[0].ends_with(".mov")) << items[0];
    EXPECT_EQ(platform::MediaFileCheck::playableVideo(libraryFolder() / items[0]), ".mov");
    EXPECT_TRUE(console.contains("FINAL"));
}

// Leftovers in the documents folder and in the temporary folder must be gone as soon as download()
// returns, before any byte is fetched.
TEST_F(DownloadHelperTest, LeftoversOfAnEarlierRunAreRemovedBeforeTheTransferStarts)
{
    std::ofstream(documentsFolder() / "quorvi.mp4") << "left by a crash";
    std::filesystem::create_directories(temporaryFolder() / "old-spool");
    std::ofstream(temporaryFolder() / "old-spool" / "part") << "left by a crash";

    // This callback only counts, unlike the fixture's download(), because the folders are checked
    // before the transfer, not at completion.
    auto outcome = std::make_shared<Outcome>();
    DownloadHelper::shared().download(media("video.mp4"), false, true, nullptr, "", [outcome](DownloadStatus status) {
        ++outcome->calls;
        outcome->status = status;
    });
    // Emptied synchronously, before the call returns.
    EXPECT_TRUE(namesIn(documentsFolder()).empty());
    EXPECT_FALSE(std::filesystem::exists(temporaryFolder() / "old-spool"));
    ASSERT_TRUE(env.loop.runUntil([&] { return outcome->calls > 0; }, 30));
    EXPECT_EQ(outcome->status, DownloadStatus::success);
    EXPECT_EQ(libraryItems().size(), 1u);
}

TEST_F(DownloadHelperTest, DeniedLibraryAccessIsAPermissionError)
{
    platform::Settings::shared().set("photoLibraryAuthorization", "denied");
    auto outcome = download(media("photo-1.jpg"), false, false);
    EXPECT_EQ(outcome.status, DownloadStatus::permissionError);
    EXPECT_TRUE(libraryItems().empty());
}

// Bad input: every row ends in exactly one otherError (the device is online), empty working folders and
// nothing in the library.
struct BadInput {
    const char* name;
    std::string address; // a name served under /media/, or, starting with "=", the address itself
    std::optional<Fault> fault;
    bool isVideo = true;
};

// A leading "=" passes the address as it stands, so "=" alone gives an empty URL; other rows name
// media on the primary backend. Picture rows set isVideo to false so the picture path fails too.
std::vector<BadInput> badInputs()
{
    const std::string picture = sampleMedia("photo-3.jpg");
    return {
        { "empty address", "=", {} },
        { "not a URL", "=not a link at all", {} },
        { "unsupported scheme", "=ftp://127.0.0.1/video.mp4", {} },
        { "unknown media name", "missing.mp4", {} },
        { "HTML page instead of a video", "video.mp4", Fault::htmlPage() },
        { "connection dropped after the first bytes", "video.mp4", Fault::dropMidBody(100) },
        { "connection dropped halfway", "video-hd.mp4", Fault::dropMidBody() },
        { "picture cut short by the server", "photo-3.jpg",
            Fault::body(picture.substr(0, picture.size() / 2), "image/jpeg"), false },
        { "error status with a picture as its body", "photo-3.jpg", Fault::status(404, picture, "image/jpeg"), false },
    };
}

TEST_F(DownloadHelperTest, BadInputEndsInOneOtherErrorAndLeavesNothingBehind)
{
    for (const auto& row : badInputs()) {
        SCOPED_TRACE(row.name);
        if (row.fault)
            env.primary.faults().push(Endpoint::media, *row.fault);
        const std::string url = row.address.starts_with("=") ? row.address.substr(1) : media(row.address);
        auto outcome = download(url, false, row.isVideo);
        EXPECT_EQ(outcome.status, DownloadStatus::otherError);
        EXPECT_TRUE(libraryItems().empty());
        // Drops any fault a row queued but did not use, so it cannot meet the next row's request.
        env.primary.faults().clear();
    }
}
} // namespace

// FullDisk takes the space only for its scope, so each block gives room back at its closing brace.
// Inside the first block the offline download still reports storageError, so a full spool ranks
// above connectivity.
TEST_F(DownloadHelperTest, FullDiskIsAStorageErrorWhereverItStrikes)
{
    {
        SCOPED_TRACE("while the body is spooled: code 28, also when the device is offline");
        FullDisk disk;
        disk.fillTransferSpool();
        EXPECT_EQ(download(media("video-hd.mp4"), true, true).status, DownloadStatus::storageError);
        network.setOffline();
        EXPECT_EQ(download(media("video.mp4"), false, true).status, DownloadStatus::storageError);
        network.setOnline();
    }
    {
        SCOPED_TRACE("in the photo library: 3305");
        FullDisk disk;
        disk.fillPhotoLibrary();
        EXPECT_EQ(download(media("photo-1.jpg"), false, false).status, DownloadStatus::storageError);
    }
    EXPECT_TRUE(libraryItems().empty());
}

// When the reachability flags mean offline, including when they cannot be read, a transfer dropped
// mid-body gives connectionError. Once online, the same drop gives otherError.
TEST_F(DownloadHelperTest, AFailedTransferWhileOfflineIsAConnectionError)
{
    struct Case {
        const char* name;
        std::optional<platform::NetworkReachabilityFlags> flags;
    };
    const Case offline[] = {
        { "airplane mode", platform::NetworkReachabilityFlags {} },
        { "route that needs a connection first",
            platform::NetworkReachabilityFlags { .reachable = true, .connectionRequired = true } },
        { "flags cannot be read", std::nullopt },
    };
    for (const auto& row : offline) {
        SCOPED_TRACE(row.name);
        network.setFlags(row.flags);
        env.primary.faults().push(Endpoint::media, Fault::dropMidBody());
        EXPECT_EQ(download(media("video.mp4"), false, true).status, DownloadStatus::connectionError);
        // Only a failed transfer asks: a body that arrives is saved whatever the flags say.
        EXPECT_EQ(download(media("photo-1.jpg"), false, false).status, DownloadStatus::success);
    }
    network.setOnline();
    env.primary.faults().push(Endpoint::media, Fault::dropMidBody());
    EXPECT_EQ(download(media("video.mp4"), false, true).status, DownloadStatus::otherError);
}

// With isHD on a picture, the remux step still runs and prints FINAL, but nothing is saved and the
// status is otherError.
TEST_F(DownloadHelperTest, AFailedRemuxStillEndsInTheLibrarysAnswer)
{
    // A picture is no video to remux: the runner leaves no output, and the library refuses the missing file.
    auto outcome = download(media("photo-1.jpg"), true, true);
    EXPECT_EQ(outcome.status, DownloadStatus::otherError);
    EXPECT_TRUE(console.contains("FINAL"));
    EXPECT_TRUE(libraryItems().empty());
}

// The rows share one screen; each row opens a fresh popup and removes it afterwards, so the label
// read belongs to that row. The prefix passed to download goes in front of the percent text,
// except in the HD case, whose "Preparing..." replaces it.
TEST_F(DownloadHelperTest, ProgressGoesIntoTheScreensPopupInTheLocalesPercentStyle)
{
    linkUIKitClasses();
    auto screen = std::make_shared<platform::UIViewController>();
    auto driver = platform::UIDriver::showing(screen);
    // Serves photo-3.jpg with no content length, so the photo's 100% must not depend on knowing
    // the total size.
    ChunkedServer unmeasured(sampleMedia("photo-3.jpg"));
    struct Case {
        const char* name;
        std::string url;
        bool isHD;
        bool isVideo;
        const char* finalText; // what the popup says once the download has reported
    };
    const Case cases[] = {
        { "a photo shows 100 % from the first report", media("photo-3.jpg"), false, false, "1/3 - 100%" },
        { "so does a photo whose answer has no length", unmeasured.url(), false, false, "1/3 - 100%" },
        { "a video ends at 100 %", media("video.mp4"), false, true, "1/3 - 100%" },
        { "an HD video says it is preparing, without the prefix", media("video-hd.mp4"), true, true, "Preparing..." },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto popup = showPopupView(
            *screen, KDPopupDataModel { "Downloading", "", {}, KDBackgroundStyle::light }, false, false);
        std::optional<DownloadStatus> status;
        DownloadHelper::shared().download(
            c.url, c.isHD, c.isVideo, screen, "1/3 - ", [&](DownloadStatus result) { status = result; });
        ASSERT_TRUE(env.loop.runUntil([&] { return status.has_value(); }, 30));
        EXPECT_EQ(status, DownloadStatus::success);
        EXPECT_EQ(popup->lblDescription.lock()->text(), c.finalText);
        popup->removeFromSuperview();
    }

    // percentText rounds the fraction and formats it for the LC_ALL locale: 0.456 gives "46%" in
    // US English and "46", a no-break space and "%" in German. Unsetting LC_ALL stops the German
    // setting reaching later tests.
    setenv("LC_ALL", "en_US.UTF-8", 1);
    EXPECT_EQ(DownloadHelper::percentText(0.456), "46%");
    EXPECT_EQ(DownloadHelper::percentText(0), "0%");
    setenv("LC_ALL", "de_DE.UTF-8", 1);
    EXPECT_EQ(DownloadHelper::percentText(0.456), "46\u00a0%");
    unsetenv("LC_ALL");
}
