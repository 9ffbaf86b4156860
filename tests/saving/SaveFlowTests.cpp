/*
 * Tests saveContents, which saves a run of items in order into the photo library while one popup
 * on the screen shows progress and then a result. Tests queue faults on the primary and secondary
 * fake backends, start a run, follow the popup by title through the UIDriver, and count requests
 * per backend to see how often each item was tried and where. An item gets two tries at its first
 * address and two at its fallback before Download Error, and Try Again starts a new round that
 * offers Send Mail at its next Download Error. Connection and space errors have their own popups.
 */
#include "devbackend/Fault.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/MediaFileCheck.h"
#include "platform/services/PHPhotoLibrary.h"
#include "platform/services/SKStoreReviewController.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIDriver.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIStackView.h"
#include "platform/ui/UIViewController.h"
#include "platform/ui/UIWindow.h"
#include "saving/SaveFlow.h"
#include "tests/saving/SavingFixture.h"
#include "tests/support/FullDisk.h"
#include "tests/support/RecordingURLOpener.h"
#include "tests/support/SettledWait.h"
#include "tests/support/ShownPopup.h"
#include "uikit/KDPopupView.h"
#include "uikit/LoadingOverlay.h"
#include "uikit/UIKitClasses.h"

#include <chrono>

namespace {
using devbackend::Endpoint;
using devbackend::Fault;
using namespace std::chrono_literals;

using Shown = ShownPopup;

class SaveFlowTest : public SavingFixture {
protected:
    // Resets the recorded review requests so each test starts at zero, and gives every test a
    // fresh screen and driver.
    void SetUp() override
    {
        SavingFixture::SetUp();
        linkUIKitClasses();
        platform::SKStoreReviewController::resetForTesting();
        screen = std::make_shared<platform::UIViewController>();
        driver = std::make_unique<platform::UIDriver>(platform::UIDriver::showing(screen));
    }

    // Drops the driver and screen before resetting the shared application, and lets the fixture
    // tear down its backends last.
    void TearDown() override
    {
        driver.reset();
        screen.reset();
        platform::UIApplication::shared().reset();
        SavingFixture::TearDown();
    }

    // Only direct subviews of the screen's view that carry the popup tag count; a popup placed
    // elsewhere is not found.
    std::vector<std::shared_ptr<platform::UIView>> popups() const
    {
        std::vector<std::shared_ptr<platform::UIView>> found;
        for (const auto& view : screen->view()->subviews())
            if (view->tag() == KDPopupView::popupTag)
                found.push_back(view);
        return found;
    }

    // The one popup of the flow; absent when there is none. Two at once is a fault.
    std::optional<Shown> shown() const
    {
        auto all = popups();
        EXPECT_LE(all.size(), 1u) << "more than one popup on the screen";
        auto popup = all.empty() ? nullptr : std::dynamic_pointer_cast<KDPopupView>(all.front());
        if (!popup)
            return std::nullopt;
        return readPopup(*popup);
    }

    // Polls until the single popup has this title, then settles. On timeout it reports what is
    // shown instead, and it returns the result so callers can ASSERT on it.
    bool waitFor(const std::string& title)
    {
        bool seen = driver->runUntil(
            [&] {
                auto now = shown();
                return now && now->title == title;
            },
            30);
        EXPECT_TRUE(seen) << "no \"" << title << "\" popup; showing "
                          << (shown() ? *shown() : Shown { "(none)", "", {} });
        driver->settle();
        return seen;
    }

    // A person's tap; the popup takes 0.1 s to close before the button's action runs.
    void tap(const std::string& title)
    {
        // Advancing 0.2 s outlasts the 0.1 s close, so the action has run by the time tap returns.
        // No settle follows, so callers settle where they need it.
        ASSERT_TRUE(driver->tapButton(title)) << driver->lastError();
        driver->advance(0.2);
    }

    // Starts each run at index 0 with the fixture's postUrl and the same three false flags.
    void save(std::vector<SavedContent> contents)
    {
        saveContents(*screen, std::move(contents), 0, postUrl, false, false, false);
    }

    // Without a fallback name the fallback is the same primary URL, so every later try of a
    // failing item still hits the primary. With a name, the fallback is that file on the secondary
    // backend.
    SavedContent video(const std::string& name, const std::string& fallback = "")
    {
        const std::string url = env.primary.mediaURL(name);
        return { url, fallback.empty() ? url : env.secondary.mediaURL(fallback), true, false };
    }
    // With fallbackOnSecondary the same file on the secondary is the fallback; otherwise it is the
    // primary URL again.
    SavedContent photo(const std::string& name, bool fallbackOnSecondary = false)
    {
        const std::string url = env.primary.mediaURL(name);
        return { url, fallbackOnSecondary ? env.secondary.mediaURL(name) : url, false, false };
    }

    // Counts every media request a backend has recorded since its last clearRequests.
    std::size_t mediaRequests(devbackend::DevBackend& backend) { return backend.requests(Endpoint::media).size(); }
    static bool idleTimerOff() { return platform::UIApplication::shared().isIdleTimerDisabled(); }

    // The post link that the feedback mail must carry.
    const std::string postUrl = "https://www.tiktok.com/@someone/video/7000000000000000001";
    // Only the system settings and one mail app have a handler here.
    RecordingURLOpener opener { { "app-settings", "ms-outlook" } };
    std::shared_ptr<platform::UIViewController> screen;
    std::unique_ptr<platform::UIDriver> driver;
};

// Each item shows "Downloading" at 0% at once, with no animation and the idle timer off, then
// "Completed" with its own text. The save also takes away the loading overlay put up before it and
// leaves the working folders empty. The two passes add two library items.
TEST_F(SaveFlowTest, OneItemShowsDownloadingAtZeroThenCompleted)
{
    struct Case {
        const char* name;
        bool isVideo;
        const char* media;
        const char* description;
    };
    const Case cases[]
        = { { "video", true, "video.mp4", "Video is saved!" }, { "photo", false, "photo-1.jpg", "Photo is saved!" } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The answer waits a moment, so the popup can be seen before the first byte arrives.
        env.primary.faults().push(Endpoint::media, Fault::delay(300ms));
        showLoadingOverlay(*screen->view());
        save({ c.isVideo ? video(c.media) : photo(c.media) });
        // Read as soon as save returns: the popup is already there, before any byte arrives.
        ASSERT_EQ(shown(), (Shown { "Downloading", "0%", {} }));
        EXPECT_EQ(popups().front()->alpha(), 1.0) << "the progress popup appears without animation";
        EXPECT_TRUE(idleTimerOff());

        ASSERT_TRUE(waitFor("Completed"));
        EXPECT_EQ(shown(), (Shown { "Completed", c.description, { "OK" } }));
        EXPECT_FALSE(idleTimerOff());
        EXPECT_FALSE(driver->window()->viewWithTag(loadingOverlayTag)) << "the loading overlay goes with the status";
        EXPECT_TRUE(workingFoldersEmpty());
        tap("OK");
        driver->settle();
        EXPECT_FALSE(shown());
    }
    EXPECT_EQ(libraryItems().size(), 2u);
}

// A 300 ms delay on each of the three requests lets every item's 0% state be seen. seen records
// each change of description, and the 0% entries must read 1/3, 2/3 and 3/3 in that order.
TEST_F(SaveFlowTest, ThreePhotosAreSavedInOrderWithTheirPosition)
{
    for (int i = 0; i < 3; ++i)
        env.primary.faults().push(Endpoint::media, Fault::delay(300ms));
    save({ photo("photo-1.jpg"), photo("photo-2.jpg"), photo("photo-3.jpg") });
    std::vector<std::string> seen;
    ASSERT_TRUE(driver->runUntil(
        [&] {
            auto now = shown();
            if (now && (seen.empty() || seen.back() != now->description))
                seen.push_back(now->description);
            return now && now->title == "Completed";
        },
        30));
    const std::vector<std::string> waiting { "1/3 - 0%", "2/3 - 0%", "3/3 - 0%" };
    std::vector<std::string> zeros;
    std::copy_if(seen.begin(), seen.end(), std::back_inserter(zeros),
        [](const std::string& text) { return text.ends_with(" 0%"); });
    EXPECT_EQ(zeros, waiting);
    EXPECT_EQ(shown(), (Shown { "Completed", "All posts are saved!", { "OK" } }));
    auto items = libraryItems();
    ASSERT_EQ(items.size(), 3u);
    std::vector<std::string> saved,
        served { sampleMedia("photo-1.jpg"), sampleMedia("photo-2.jpg"), sampleMedia("photo-3.jpg") };
    for (const auto& item : items)
        saved.push_back(readFile(libraryFolder() / item));
    // Library names do not tell which file is which, so contents are compared as sorted lists; the
    // order is checked through the 0% texts.
    std::sort(saved.begin(), saved.end());
    std::sort(served.begin(), served.end());
    EXPECT_EQ(saved, served);
}

TEST_F(SaveFlowTest, AnItemThatFailsTwiceIsSavedFromItsSecondAddress)
{
    // Requests in order: the first photo, the second photo twice (both dropped), the third photo.
    env.primary.faults().push(Endpoint::media, Fault::delay(0ms));
    // The zero delay ahead of these drops is used by photo-1, so both drops meet photo-2's two
    // tries at the primary. photo-2 then succeeds on the secondary: 4 primary requests and 1
    // secondary in all.
    env.primary.faults().push(Endpoint::media, Fault::dropMidBody());
    env.primary.faults().push(Endpoint::media, Fault::dropMidBody());
    save({ photo("photo-1.jpg"), photo("photo-2.jpg", true), photo("photo-3.jpg") });
    ASSERT_TRUE(waitFor("Completed"));
    EXPECT_EQ(shown(), (Shown { "Completed", "All posts are saved!", { "OK" } }));
    ASSERT_TRUE(waitUntilSettled(env));
    EXPECT_EQ(mediaRequests(env.primary), 4u);
    ASSERT_EQ(mediaRequests(env.secondary), 1u);
    EXPECT_EQ(env.secondary.requests(Endpoint::media).front().path, "/media/photo-2.jpg");
    EXPECT_EQ(libraryItems().size(), 3u);
}

// Every primary media request is dropped. The HD item tries the primary twice, then its fallback,
// the plain video.mp4 on the secondary, which is saved without the remux, so the library holds
// exactly its bytes.
TEST_F(SaveFlowTest, AnHDVideoThatKeepsFailingIsSavedWithoutTheRemuxFromItsOtherAddress)
{
    env.primary.faults().setAlways(Endpoint::media, Fault::dropMidBody());
    SavedContent hd { env.primary.mediaURL("video-hd.mp4"), env.secondary.mediaURL("video.mp4"), true, true };
    save({ hd });
    ASSERT_TRUE(waitFor("Completed"));
    EXPECT_EQ(shown(), (Shown { "Completed", "Video is saved!", { "OK" } }));
    ASSERT_TRUE(waitUntilSettled(env));
    EXPECT_EQ(mediaRequests(env.primary), 2u);
    EXPECT_FALSE(console.contains("FINAL")) << "no remux at the second address";
    auto items = libraryItems();
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(readFile(libraryFolder() / items[0]), sampleMedia("video.mp4"));
}

TEST_F(SaveFlowTest, AnHDVideoIsRemuxedAndEndsInTheLibraryAsAQuickTimeFile)
{
    save({ SavedContent { env.primary.mediaURL("video-hd.mp4"), env.primary.mediaURL("video.mp4"), true, true } });
    ASSERT_TRUE(waitFor("Completed"));
    auto items = libraryItems();
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(platform::MediaFileCheck::playableVideo(libraryFolder() / items[0]), ".mov");
    EXPECT_TRUE(workingFoldersEmpty());
}

// With every primary request dropped and the fallback equal to the primary, one round uses four
// requests: two at the address and two at the fallback. The first Download Error offers Try Again
// and OK; the one after Try Again adds Send Mail.
TEST_F(SaveFlowTest, FourFailuresGiveDownloadErrorAndTheSecondRoundOffersTheMail)
{
    env.primary.faults().setAlways(Endpoint::media, Fault::dropMidBody());
    save({ photo("photo-1.jpg") });
    ASSERT_TRUE(waitFor("Download Error"));
    EXPECT_EQ(shown(), (Shown { "Download Error", "An error occurred during download.", { "Try Again", "OK" } }));
    ASSERT_TRUE(waitUntilSettled(env));
    EXPECT_EQ(mediaRequests(env.primary), 4u);
    EXPECT_FALSE(idleTimerOff());
    EXPECT_TRUE(workingFoldersEmpty());

    tap("Try Again");
    ASSERT_TRUE(waitFor("Download Error"));
    EXPECT_EQ(shown(),
        (Shown { "Download Error", "An error occurred during download.", { "Try Again", "Send Mail", "OK" } }));
    ASSERT_TRUE(waitUntilSettled(env));
    // 4 from the first round plus 4 from the round started by Try Again.
    EXPECT_EQ(mediaRequests(env.primary), 8u);

    tap("Send Mail");
    driver->settle();
    // No mail program is set up and one mail app is there: the feedback goes to it.
    const auto opened = opener.opened();
    ASSERT_EQ(opened.size(), 1u);
    // rfind at position 0 checks that the URL starts with the mail app's compose prefix.
    EXPECT_EQ(opened[0].rfind("ms-outlook://compose?to=", 0), 0u) << opened[0];
    EXPECT_NE(opened[0].find("&subject=Download%20Feedback"), std::string::npos) << opened[0];
    // The post's link is the mail's text, so support can see which post would not save.
    EXPECT_NE(opened[0].find("Input%20Value:%20" + postUrl), std::string::npos) << opened[0];
    EXPECT_FALSE(shown());
    ASSERT_TRUE(waitUntilSettled(env));
    EXPECT_EQ(mediaRequests(env.primary), 8u) << "the run ends at the failing item";
    EXPECT_TRUE(libraryItems().empty());
}

// Each item of a run starts with fresh flags, whatever the item before it went through: a retry, the move
// to its second address, or a "Try Again" that made the next "Download Error" offer the mail.
TEST_F(SaveFlowTest, TheNextItemCarriesNoFlagOfThePreviousOne)
{
    // ok lets a request through unchanged; drop cuts the body off partway.
    const auto ok = Fault::delay(0ms);
    const auto drop = Fault::dropMidBody();
    struct Case {
        const char* why;
        std::vector<Fault> primaryFaults; // one per request to the primary, in order
        std::vector<std::string> primaryPaths;
        std::vector<std::string> secondaryPaths;
    };
    // Case one: each photo is dropped once, then gets through, so both are tried twice at the
    // primary and the secondary is never asked. Case two: each photo fails twice at the primary
    // and then succeeds once on the secondary; photo-2 still starts at its primary, showing it did
    // not inherit photo-1's fallback.
    const Case cases[] = {
        { "after a retry, the next item is tried twice at its own address", { drop, ok, drop, ok },
            { "/media/photo-1.jpg", "/media/photo-1.jpg", "/media/photo-2.jpg", "/media/photo-2.jpg" }, {} },
        { "after the second address, the next item starts at its first", { drop, drop, drop, drop },
            { "/media/photo-1.jpg", "/media/photo-1.jpg", "/media/photo-2.jpg", "/media/photo-2.jpg" },
            { "/media/photo-1.jpg", "/media/photo-2.jpg" } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // Clears the request logs so the paths compared below belong to this case alone.
        env.primary.clearRequests();
        env.secondary.clearRequests();
        for (const auto& fault : c.primaryFaults)
            env.primary.faults().push(Endpoint::media, fault);
        save({ photo("photo-1.jpg", true), photo("photo-2.jpg", true) });
        ASSERT_TRUE(waitFor("Completed"));
        ASSERT_TRUE(waitUntilSettled(env));
        auto paths = [](devbackend::DevBackend& backend) {
            std::vector<std::string> out;
            for (const auto& request : backend.requests(Endpoint::media))
                out.push_back(request.path);
            return out;
        };
        EXPECT_EQ(paths(env.primary), c.primaryPaths);
        EXPECT_EQ(paths(env.secondary), c.secondaryPaths);
        tap("OK");
        driver->settle();
    }

    // "Try Again" offers the mail at the item's next "Download Error", not at the next item's.
    for (int i = 0; i < 4; ++i)
        env.primary.faults().push(Endpoint::media, drop);
    // photo-1 fails four times and reaches Download Error, and after Try Again this ok lets it
    // succeed. photo-2 then fails four times, and its Download Error must not offer Send Mail,
    // because that offer belonged to photo-1's round.
    env.primary.faults().push(Endpoint::media, ok);
    for (int i = 0; i < 4; ++i)
        env.primary.faults().push(Endpoint::media, drop);
    save({ photo("photo-1.jpg"), photo("photo-2.jpg") });
    ASSERT_TRUE(waitFor("Download Error"));
    tap("Try Again");
    // Waits for the run to reach 2/2, so the Download Error awaited next is photo-2's.
    ASSERT_TRUE(driver->runUntil([&] { return shown() && shown()->description.starts_with("2/2"); }, 30));
    ASSERT_TRUE(waitFor("Download Error"));
    EXPECT_EQ(shown(), (Shown { "Download Error", "An error occurred during download.", { "Try Again", "OK" } }));
}

// "Try Again" after "Connection Error" or "Not Enough Space" counts the item as retried at its current
// address, puts it back on the way to its second address, and keeps the mail offer of its round.
TEST_F(SaveFlowTest, TryAgainAfterConnectionOrSpaceErrorsKeepsTheRightFlags)
{
    // On the second address, offline: after "Try Again" the item gets one more try there, then the
    // fallback step (to the same second address) and its retry: three requests before "Download Error".
    env.primary.faults().setAlways(Endpoint::media, Fault::dropMidBody());
    // Dropping only after 200 ms keeps the secondary's first request in flight long enough to go
    // offline under it.
    env.secondary.faults().setAlways(Endpoint::media, Fault::dropMidBody().after(200ms));
    save({ photo("photo-1.jpg", true) });
    // One secondary request means the two primary tries are already done.
    ASSERT_TRUE(env.loop.runUntil([&] { return mediaRequests(env.secondary) == 1; }, 30));
    network.setOffline();
    ASSERT_TRUE(waitFor("Connection Error"));
    network.setOnline();
    tap("Try Again");
    ASSERT_TRUE(waitFor("Download Error"));
    ASSERT_TRUE(waitUntilSettled(env));
    EXPECT_EQ(mediaRequests(env.primary), 2u);
    EXPECT_EQ(mediaRequests(env.secondary), 4u);
    EXPECT_EQ(shown(), (Shown { "Download Error", "An error occurred during download.", { "Try Again", "OK" } }));

    // A round started by "Try Again" (at the address the item last used) offers the mail; a connection
    // error inside it keeps that offer.
    env.primary.clearRequests();
    env.secondary.clearRequests();
    // The new round starts at the secondary, the address last used, so the primary sees no request
    // at all.
    tap("Try Again");
    ASSERT_TRUE(env.loop.runUntil([&] { return mediaRequests(env.secondary) == 1; }, 30));
    network.setOffline();
    ASSERT_TRUE(waitFor("Connection Error"));
    network.setOnline();
    tap("Try Again");
    ASSERT_TRUE(waitFor("Download Error"));
    ASSERT_TRUE(waitUntilSettled(env));
    EXPECT_EQ(mediaRequests(env.secondary), 4u);
    EXPECT_EQ(mediaRequests(env.primary), 0u);
    EXPECT_EQ(shown(),
        (Shown { "Download Error", "An error occurred during download.", { "Try Again", "Send Mail", "OK" } }));
    tap("OK");
    driver->settle();

    // A full disk at the first attempt: after "Try Again" the next failure moves on to the second address.
    env.primary.clearRequests();
    env.secondary.clearRequests();
    env.primary.faults().setAlways(Endpoint::media, Fault::dropMidBody());
    env.primary.faults().push(Endpoint::media, Fault::delay(0ms)); // a whole answer meets the full disk
    // Clearing the secondary's always-fault lets it serve normally again.
    env.secondary.faults().setAlways(Endpoint::media, std::nullopt);
    {
        // The disk is full only inside this block; room returns at its closing brace, before Try
        // Again.
        FullDisk disk;
        disk.fillTransferSpool();
        save({ photo("photo-2.jpg", true) });
        ASSERT_TRUE(waitFor("Not Enough Space"));
    }
    tap("Try Again");
    ASSERT_TRUE(waitFor("Completed"));
    ASSERT_TRUE(waitUntilSettled(env));
    EXPECT_EQ(mediaRequests(env.primary), 2u) << "the attempt on the full disk and one more";
    EXPECT_EQ(mediaRequests(env.secondary), 1u);
}

// Going offline before the first attempt gives a Connection Error after one primary request. After
// Try Again a single further drop moves the item to the secondary, giving 2 primary requests and 1
// secondary.
TEST_F(SaveFlowTest, OfflineAtTheFirstAttemptThenTheNextFailureFallsBackAtOnce)
{
    network.setOffline();
    env.primary.faults().setAlways(Endpoint::media, Fault::dropMidBody());
    save({ photo("photo-1.jpg", true) });
    ASSERT_TRUE(waitFor("Connection Error"));
    EXPECT_EQ(
        shown(), (Shown { "Connection Error", "Please check your internet connection.", { "Try Again", "Cancel" } }));
    ASSERT_TRUE(waitUntilSettled(env));
    EXPECT_EQ(mediaRequests(env.primary), 1u);

    network.setOnline();
    tap("Try Again");
    ASSERT_TRUE(waitFor("Completed"));
    ASSERT_TRUE(waitUntilSettled(env));
    EXPECT_EQ(mediaRequests(env.primary), 2u);
    EXPECT_EQ(mediaRequests(env.secondary), 1u);
}

// With access denied, the permission popup is there as soon as save returns. No media request is
// made, and the idle timer is never turned off. Go to Settings opens only "app-settings:" and
// closes the popup.
TEST_F(SaveFlowTest, DeniedAccessShowsThePermissionPopupBeforeAnyDownload)
{
    platform::Settings::shared().set("photoLibraryAuthorization", "denied");
    save({ video("video.mp4") });
    const Shown permission { "Permission required",
        "Permission is required to save a photo or video. Please go to settings and select 'Add Photos Only' from "
        "Photos permissions.",
        { "Go to Settings", "Cancel" } };
    EXPECT_EQ(shown(), permission);
    driver->settle();
    ASSERT_TRUE(waitUntilSettled(env));
    EXPECT_EQ(mediaRequests(env.primary), 0u);
    EXPECT_FALSE(idleTimerOff());

    tap("Go to Settings");
    driver->settle();
    EXPECT_EQ(opener.opened(), std::vector<std::string> { "app-settings:" });
    EXPECT_FALSE(shown());
}

TEST_F(SaveFlowTest, RefusalReportedByTheLibraryShowsThePermissionPopup)
{
    // Undecided before the save; the user refuses when the library asks.
    platform::Settings::shared().set("photoLibraryAuthorization", "notDetermined");
    // The stub answers denied when the library asks. It is cleared after the popup so it cannot
    // reach later tests.
    platform::PHPhotoLibrary::setAuthorizationPrompt(
        [](platform::PHAccessLevel) { return platform::PHAuthorizationStatus::denied; });
    save({ photo("photo-1.jpg") });
    ASSERT_TRUE(waitFor("Permission required"));
    platform::PHPhotoLibrary::setAuthorizationPrompt(nullptr);
    ASSERT_TRUE(waitUntilSettled(env));
    // The library is asked only after the download, so one request was made, and the refusal is
    // not retried.
    EXPECT_EQ(mediaRequests(env.primary), 1u) << "no retry";
    EXPECT_TRUE(workingFoldersEmpty());
}

// Covers both places the disk can be full. Try Again after the room is back saves the video each
// time, giving two library items.
TEST_F(SaveFlowTest, AFullDiskGivesNotEnoughSpaceAndTryAgainSavesOnceThereIsRoom)
{
    for (bool inLibrary : { false, true }) {
        SCOPED_TRACE(inLibrary ? "3305 from the library" : "code 28 in the transfer");
        {
            FullDisk disk;
            inLibrary ? disk.fillPhotoLibrary() : disk.fillTransferSpool();
            save({ video("video.mp4") });
            ASSERT_TRUE(waitFor("Not Enough Space"));
            EXPECT_EQ(shown(), (Shown { "Not Enough Space", "No space left on device.", { "Try Again", "Cancel" } }));
            EXPECT_TRUE(workingFoldersEmpty());
        }
        tap("Try Again");
        ASSERT_TRUE(waitFor("Completed"));
        tap("OK");
        driver->settle();
    }
    EXPECT_EQ(libraryItems().size(), 2u);
}

// userCount is counted only when OK is tapped. The flow prints the count it read, then stores run
// + 1 and sets review to "ok". Review requests stay at 1 after the second run, so only the first
// run asked for a rating.
TEST_F(SaveFlowTest, TheFirstConfirmedRunAsksOnceForARating)
{
    auto& defaults = platform::UserDefaults::standardUserDefaults();
    for (int run = 0; run < 2; ++run) {
        save({ photo("photo-1.jpg") });
        ASSERT_TRUE(waitFor("Completed"));
        EXPECT_EQ(defaults.integer("userCount"), run) << "counted only when confirmed";
        const auto before = console.lines().size();
        tap("OK");
        driver->settle();
        auto lines = console.lines();
        // The count as it was read, before the increment.
        EXPECT_EQ(std::vector<std::string>(lines.begin() + static_cast<std::ptrdiff_t>(before), lines.end()),
            std::vector<std::string> { std::to_string(run) });
        EXPECT_EQ(defaults.integer("userCount"), run + 1);
        EXPECT_EQ(defaults.string("review"), "ok");
        EXPECT_EQ(platform::SKStoreReviewController::requests().size(), 1u);
    }
    // Reloading shows the count was written to disk, not only held in memory.
    defaults.reloadFromDisk();
    EXPECT_EQ(defaults.integer("userCount"), 2);
}

// Index 0 into an empty list, 1 past the only item, and -1 each return without a popup, a request
// or a change to the idle timer.
TEST_F(SaveFlowTest, ARunWithoutAnItemAtItsPositionDoesNothing)
{
    saveContents(*screen, {}, 0, postUrl, false, false, false);
    saveContents(*screen, { photo("photo-1.jpg") }, 1, postUrl, false, false, false);
    saveContents(*screen, { photo("photo-1.jpg") }, -1, postUrl, false, false, false);
    driver->settle();
    ASSERT_TRUE(waitUntilSettled(env));
    EXPECT_FALSE(shown());
    EXPECT_EQ(mediaRequests(env.primary), 0u);
    EXPECT_FALSE(idleTimerOff());
}

// Replacing the window's root and dropping the last reference frees the screen mid-download. The
// flow must still turn the idle timer back on and empty its working folders.
TEST_F(SaveFlowTest, AScreenThatGoesAwayMidDownloadLetsTheDeviceLockAgain)
{
    env.primary.faults().push(Endpoint::media, Fault::delay(300ms));
    save({ video("video.mp4") });
    EXPECT_TRUE(idleTimerOff());
    std::weak_ptr<platform::UIViewController> gone = screen;
    driver->window()->setRootViewController(std::make_shared<platform::UIViewController>());
    screen.reset();
    ASSERT_TRUE(gone.expired());
    ASSERT_TRUE(env.loop.runUntil([&] { return !idleTimerOff(); }, 30));
    EXPECT_TRUE(workingFoldersEmpty());
}
} // namespace
