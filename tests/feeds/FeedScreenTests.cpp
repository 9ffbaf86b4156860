#include "devbackend/Fault.h"
#include "platform/foundation/Base64.h"
#include "platform/services/ImageViewLoading.h"
#include "platform/ui/UIImage.h"
#include "screens/feeds/VideoCVC.h"
#include "tests/feeds/FeedFixture.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>

namespace {
using devbackend::Endpoint;
using devbackend::Fault;
namespace fixtures = devbackend::fixtures;
using namespace std::chrono_literals;

class FeedScreen : public FeedFixture {
protected:
    // Counts console lines that equal `text` exactly. The console keeps every line printed during
    // the test, so callers compare a count taken before an action with one taken after it.
    std::size_t linesEqualTo(const std::string& text) const
    {
        auto lines = console.lines();
        return static_cast<std::size_t>(std::count(lines.begin(), lines.end(), text));
    }
    std::size_t feedRequestCount() const
    {
        // Adds up the user, sound and collection feed endpoints, so a request for any kind of feed
        // page is counted.
        return env.primary.requests(Endpoint::userFeed).size() + env.primary.requests(Endpoint::musicFeed).size()
            + env.primary.requests(Endpoint::collectionFeed).size();
    }
    static std::string assetOf(const std::weak_ptr<platform::UIImageView>& outlet)
    {
        auto view = outlet.lock();
        // Gives "(none)" when the view is gone or has no image, so a failed comparison shows a
        // readable value instead of dereferencing null.
        return view && view->image() ? view->image()->assetName() : "(none)";
    }
};

// A private account or an empty feed shows its empty state instead of the grid and asks for no page.
TEST_F(FeedScreen, emptyStatesReplaceTheGridAndSendNoFeedRequest)
{
    // `fill` sets the screen's record before it loads. `headerLines` is how many times `typeLine`
    // may appear with no feed request sent: once from the header of a profile or sound, none for a
    // collection.
    struct Case {
        const char* name;
        std::function<void(ProfileVC&)> fill;
        std::string typeLine; // printed before every feed request, and once by the header of profiles and sounds
        std::size_t headerLines;
        std::string title, description, image;
    };
    const auto privateUser = user(fixtures::privateUser);
    const auto emptyUser = user(fixtures::emptyFeedUser);
    const auto emptySound = sound("/tiktok/music/quiet-tune-" + std::string(fixtures::emptySoundId));
    const auto emptyCollection
        = collection("/tiktok/@alice/collection/nothing-yet-" + std::string(fixtures::emptyCollectionId));
    const Case cases[] = {
        { "private account", [&](ProfileVC& s) { s.userInfo = privateUser; }, "profile", 1, "This account is private",
            "You must search for a public account to view videos.", "profile-empty-private" },
        { "empty feed", [&](ProfileVC& s) { s.userInfo = emptyUser; }, "profile", 1, "No videos yet",
            "Videos posted by empty_emma will appear here.", "profile-empty-novideo" },
        { "empty sound",
            [&](ProfileVC& s) {
                s.musicInfo = emptySound;
                s.screenType = ProfileVC::ScreenType::music;
            },
            "music", 1, "No videos yet", "Videos posted by person will appear here.", "profile-empty-novideo" },
        { "empty collection",
            [&](ProfileVC& s) {
                s.collectionInfo = emptyCollection;
                s.screenType = ProfileVC::ScreenType::collection;
            },
            "collection", 0, "No videos yet", "Videos posted by person will appear here.", "profile-empty-novideo" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Counts before opening because the console still holds earlier cases' lines. For example,
        // 3 "profile" lines before and 4 after gives a difference of 1, which is only the header's
        // line, so no feed page was requested.
        const std::size_t typeLinesBefore = linesEqualTo(c.typeLine);
        auto screen = open(c.fill);
        ASSERT_TRUE(screen);
        driver->settle();
        EXPECT_EQ(linesEqualTo(c.typeLine) - typeLinesBefore, c.headerLines) << "a feed request was sent";
        EXPECT_FALSE(screen->emptyView.lock()->isHidden());
        EXPECT_TRUE(grid(*screen)->isHidden());
        EXPECT_EQ(screen->lblEmptyTitle.lock()->text(), c.title);
        EXPECT_EQ(screen->lblEmptyDesc.lock()->text(), c.description);
        EXPECT_EQ(assetOf(screen->imgViewEmpty), c.image);
        EXPECT_TRUE(driver->viewWithText(c.title)) << "the empty state is on show";
        // Pops without animation and settles so this case's screen is gone before the next case
        // opens its own.
        navigation->popViewController(false);
        driver->settle();
    }
    // Once every case has run, no request may have reached any of the three feed endpoints.
    ASSERT_TRUE(waitUntilSettled());
    EXPECT_EQ(feedRequestCount(), 0u);
    EXPECT_TRUE(console.contains("privateAccount"));
    EXPECT_TRUE(console.contains("emptyFeed"));
}

// The entry is written once the picture has arrived, at the head, replacing the user's earlier entry; a
// user whose picture link is missing or broken gets none.
TEST_F(FeedScreen, aProfileEntersTheSearchedUsersHistoryOnceItsPictureHasLoaded)
{
    // Delays every media answer by 300 ms, which makes the moment before the picture arrives
    // observable; the history must still be empty then.
    env.primary.faults().setAlways(Endpoint::media, Fault::delay(300ms));
    auto dana = openUser(fixtures::mixedPagesUser);
    ASSERT_TRUE(dana);
    EXPECT_TRUE(userHistory().empty()) << "written before the picture arrived";
    // `runUntil` drives the run loop until the condition holds and returns false if it never does.
    ASSERT_TRUE(driver->runUntil([&] { return !userHistory().empty(); }));
    ASSERT_TRUE(dana->profileImage);
    auto history = userHistory();
    ASSERT_EQ(history.size(), 1u);
    EXPECT_EQ(history[0].username, "dana");
    EXPECT_EQ(history[0].name, "Dana Pages");
    // The history stores the picture as base64. Decoded, it must begin with the JPEG start marker
    // and make an image as wide as the one the screen shows.
    auto jpeg = platform::base64Decode(history[0].profilePicB64);
    ASSERT_TRUE(jpeg && jpeg->size() > 2);
    EXPECT_EQ((*jpeg)[0], 0xFF);
    EXPECT_EQ((*jpeg)[1], 0xD8);
    auto picture = platform::UIImage::fromData(*jpeg);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->pixelWidth(), dana->profileImage->pixelWidth());
    EXPECT_TRUE(console.text().find("Image: ") != std::string::npos);
    // Removes the delay so the later opens in this test are not slowed.
    env.primary.faults().setAlways(Endpoint::media, std::nullopt);

    // A private account enters the history as well; no picture link, or a broken one, adds nothing.
    ASSERT_TRUE(openUser(fixtures::privateUser));
    // A private account with a picture still enters the history, which then holds two entries.
    ASSERT_TRUE(driver->runUntil([&] { return userHistory().size() == 2; }));
    ASSERT_TRUE(openUser(fixtures::userWithoutPicture));
    ASSERT_TRUE(openUser(fixtures::userWithBrokenPicture));
    // Waits for the broken picture's "Error: " line so that user's failed load has finished before
    // the history is read.
    ASSERT_TRUE(driver->runUntil([&] { return console.text().find("Error: ") != std::string::npos; }));
    // Opening dana again moves her entry to the head instead of adding a second one.
    ASSERT_TRUE(openUser(fixtures::mixedPagesUser));
    ASSERT_TRUE(driver->runUntil([&] { return userHistory().front().username == "dana"; }));
    driver->settle();
    std::vector<std::string> usernames;
    for (const auto& entry : userHistory())
        usernames.push_back(entry.username);
    // Dana's second open moves her existing entry to the head, and the users without a picture or
    // with a broken one add nothing, leaving exactly two names.
    EXPECT_EQ(usernames, (std::vector<std::string> { "dana", "private_pat" }));
}

TEST_F(FeedScreen, openOnTikTokOpensTheSourceLinkOfTheScreensRecord)
{
    struct Case {
        const char* name;
        std::function<void(ProfileVC&)> fill;
        std::vector<std::string> opened;
    };
    const auto dana = user(fixtures::mixedPagesUser);
    const auto summer = sound("/tiktok/music/summer-tune-" + std::string(fixtures::soundId));
    const auto bestOf = collection("/tiktok/@alice/collection/best-of-" + std::string(fixtures::collectionId));
    // Precondition: the three fixture records carry links; without them the valid cases would
    // expect to open nothing.
    ASSERT_TRUE(dana.sourceURL && summer.sourceURL && bestOf.sourceURL);
    // Three copies of dana whose link is missing, is not a link, or points to a local file;
    // tapping the button for any of them must open nothing.
    auto withoutLink = dana;
    withoutLink.sourceURL.reset();
    auto withBadLink = dana;
    withBadLink.sourceURL = "not a link";
    auto withLocalFile = dana;
    withLocalFile.sourceURL = "file:///etc/passwd";
    const Case cases[] = {
        { "profile", [&](ProfileVC& s) { s.userInfo = dana; }, { *dana.sourceURL } },
        { "sound",
            [&](ProfileVC& s) {
                s.musicInfo = summer;
                s.screenType = ProfileVC::ScreenType::music;
            },
            { *summer.sourceURL } },
        { "collection",
            [&](ProfileVC& s) {
                s.collectionInfo = bestOf;
                s.screenType = ProfileVC::ScreenType::collection;
                // The collection case also sets a user, so the expected link shows that the screen
                // type, not the filled field, picks the record.
                s.userInfo = dana; // the screen type picks the record
            },
            { *bestOf.sourceURL } },
        { "no link", [&](ProfileVC& s) { s.userInfo = withoutLink; }, {} },
        { "not a link", [&](ProfileVC& s) { s.userInfo = withBadLink; }, {} },
        { "a local file", [&](ProfileVC& s) { s.userInfo = withLocalFile; }, {} },
    };
    // `opener.opened()` records every link opened during the whole test, so each case appends what
    // it expects and the full list is compared.
    std::vector<std::string> expected;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto screen = open(c.fill);
        ASSERT_TRUE(screen);
        ASSERT_TRUE(driver->tap(screen->btnProfile.lock())) << driver->lastError();
        expected.insert(expected.end(), c.opened.begin(), c.opened.end());
        EXPECT_EQ(opener.opened(), expected);
        navigation->popViewController(false);
        driver->settle();
    }
}

// The backend's answer is not trusted to be small or well formed: a page of thousands of items, picture
// addresses that are no web addresses, and items without links are shown without harm.
TEST_F(FeedScreen, aPageOfThousandsOfOddItemsIsShownWithoutHarm)
{
    // 3000 items, far more than fit on screen, so only the visible cells are inspected.
    const std::size_t count = 3000;
    // Item i takes address i % 7, cycling through a local file, a script address, an empty string,
    // an ftp host, a relative path, a bare scheme and raw bytes.
    const char* oddAddresses[] = { "file:///etc/passwd", "javascript:alert(1)", "", "ftp://127.0.0.1/x.jpg",
        "/media/photo-1.jpg", "http://", "\x01\xff" };
    nlohmann::json videos = nlohmann::json::array();
    for (std::size_t i = 0; i < count; ++i) {
        nlohmann::json video { { "id", std::to_string(i) },
            { "url", "https://example.com/@x/video/" + std::to_string(i) },
            { "imgUrl", oddAddresses[i % std::size(oddAddresses)] } };
        // Even items get a `noWMUrl` and odd items do not. Item 1 also gets an empty image list,
        // which the test expects to be treated as a photo post.
        if (i % 2 == 0)
            video["noWMUrl"] = "https://example.com/" + std::to_string(i) + ".mp4";
        if (i == 1)
            video["images"] = nlohmann::json::array(); // an empty image list still makes a photo post
        videos.push_back(video);
    }
    nlohmann::json page { { "status", 1 }, { "maxCursor", 0 }, { "videos", videos } };
    env.primary.faults().push(
        Endpoint::userFeed, Fault::body(page.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)));

    auto screen = openUser(fixtures::smallUser);
    ASSERT_TRUE(screen);
    ASSERT_TRUE(waitForItems(*screen, count));
    // `isLoading` stays true after `maxCursor` 0; the test reads this as the end of the feed.
    EXPECT_TRUE(screen->isLoading) << "cursor 0 ended the feed";
    // True while any visible tile's image view still has a load task, meaning a picture fetch has
    // not finished.
    auto loadsRunning = [&] {
        for (const auto& cell : grid(*screen)->visibleCells())
            if (auto tile = std::dynamic_pointer_cast<VideoCVC>(cell);
                tile && platform::imageLoadTask(*tile->imgView.lock()))
                return true;
        return false;
    };
    ASSERT_TRUE(driver->runUntil([&] { return !loadsRunning(); }));
    ASSERT_FALSE(grid(*screen)->visibleCells().empty());
    for (const auto& cell : grid(*screen)->visibleCells()) {
        auto tile = std::dynamic_pointer_cast<VideoCVC>(cell);
        ASSERT_TRUE(tile);
        auto row = grid(*screen)->indexPathForCell(*tile)->row;
        // None of the odd addresses yields a picture, so every visible tile keeps the placeholder.
        EXPECT_EQ(tile->imgView.lock()->image()->assetName(), "tiktok-feed-placeholder") << "row " << row;
        // The carousel mark is hidden on even rows, whose items have a `noWMUrl`, and shown on odd
        // rows, which lack one.
        EXPECT_EQ(tile->imgCarousel.lock()->isHidden(), row % 2 == 0) << "row " << row;
    }
    // Every request must match a known endpoint, so no odd address was fetched as a path on the
    // backend.
    for (const auto& request : env.primary.requests())
        EXPECT_TRUE(request.endpoint) << "a request for " << request.path;
    for (const auto& request : env.primary.requests(Endpoint::media))
        EXPECT_EQ(request.path, "/media/" + std::string(fixtures::avatarMedia)) << "only the avatar is fetched";

    ASSERT_TRUE(driver->scrollToBottom(grid(*screen))) << driver->lastError();
    EXPECT_TRUE(grid(*screen)->cellForItem({ 0, count - 1 }));
    ASSERT_TRUE(waitUntilSettled());
    // Reaching the last of the 3000 cells asks for no further page, since cursor 0 ended the feed.
    EXPECT_EQ(env.primary.requests(Endpoint::userFeed).size(), 1u);

    // Row 1 holds the item with an empty image list. Selecting it and waiting out the push
    // transition must show the carousel detail for that item's link.
    ASSERT_TRUE(driver->selectItem(grid(*screen), { 0, 1 })) << driver->lastError();
    driver->advance(platform::UINavigationController::transitionDuration);
    auto carousel = std::dynamic_pointer_cast<CarouselDetailVC>(navigation->topViewController());
    ASSERT_TRUE(carousel);
    EXPECT_TRUE(carousel->fromProfile);
    EXPECT_EQ(carousel->postUrl, "https://example.com/@x/video/1");
}

} // namespace
