#include "devbackend/Fault.h"
#include "screens/feeds/CollectionReusableView.h"
#include "tests/feeds/FeedFixture.h"

#include <chrono>

namespace {
using devbackend::Endpoint;
using devbackend::Fault;
namespace fixtures = devbackend::fixtures;
using namespace std::chrono_literals;
using Cursors = std::vector<std::string>;

class FeedPaging : public FeedFixture { };

std::vector<std::string> idsOf(const std::vector<Video>& videos)
{
    std::vector<std::string> ids;
    for (const auto& video : videos)
        ids.push_back(video.id.value_or(""));
    return ids;
}

// dana's pages hold 20, 5, 21 and 3 posts: the first page waits for the trigger row, the short second page
// is followed at once by the third, and the fourth answers cursor 0. The grid has three items a line, so
// the trigger rows are chosen to sit at the start (12 of 20) and at the end (38 of 46) of their lines.
TEST_F(FeedPaging, asksAtTheEighthItemFromTheEndChainsShortPagesAndStopsAtCursorZero)
{
    auto screen = openUser(fixtures::mixedPagesUser);
    ASSERT_TRUE(screen);
    ASSERT_TRUE(waitForItems(*screen, 20));
    EXPECT_EQ(cursorsSent(), (Cursors { "0" }));
    EXPECT_FALSE(screen->isLoading);

    // Rows up to 11 are on screen from the start; none of them asks for more.
    ASSERT_TRUE(scrollToItem(*screen, 11));
    EXPECT_FALSE(screen->isLoading);
    ASSERT_TRUE(scrollToItem(*screen, 12));
    ASSERT_TRUE(waitForItems(*screen, 46));
    EXPECT_EQ(cursorsSent(), (Cursors { "0", "20", "25" })) << "the page of 5 is followed without a scroll";
    EXPECT_FALSE(screen->isLoading);

    ASSERT_TRUE(scrollToItem(*screen, 35));
    EXPECT_FALSE(screen->isLoading) << "row 35 is not the eighth from the end of 46";
    ASSERT_TRUE(scrollToItem(*screen, 38));
    ASSERT_TRUE(waitForItems(*screen, 49));
    EXPECT_EQ(cursorsSent(), (Cursors { "0", "20", "25", "46" }));
    EXPECT_TRUE(screen->isLoading) << "cursor 0 ends the feed for good";
    EXPECT_EQ(screen->feed.cursor, 0);

    // Past every trigger row again, up and down: the ended feed asks for nothing.
    ASSERT_TRUE(scrollToTop(*screen));
    ASSERT_TRUE(driver->scrollToBottom(grid(*screen))) << driver->lastError();
    ASSERT_TRUE(waitUntilSettled());
    EXPECT_EQ(cursorsSent().size(), 4u);
    EXPECT_EQ(idsOf(screen->feed.videos), env.primary.catalogue().user(fixtures::mixedPagesUser)->feed.postIds);
    EXPECT_TRUE(console.contains("CURCUR: 46"));
}

// Every way a next page can fail leaves the grid and the cursor as they were; the trigger row asks again.
TEST_F(FeedPaging, aFailedNextPageIsAskedForAgainWhenTheTriggerRowComesBackIntoView)
{
    struct Case {
        const char* name;
        Fault fault;
    } const cases[] = {
        { "HTTP 500", Fault::status(500, R"({"status":1,"videos":[],"maxCursor":0})") },
        { "HTTP 404", Fault::status(404) },
        { "empty body", Fault::emptyBody() },
        { "HTML page", Fault::htmlPage() },
        { "wrong types", Fault::body(R"({"status":1,"videos":"none","maxCursor":"40"})") },
        { "status 0", Fault::body(R"({"status":0,"videos":[{"id":"x"}],"maxCursor":0})") },
        { "dropped mid-body", Fault::dropMidBody() },
    };
    auto screen = openUser(fixtures::pagedUser);
    ASSERT_TRUE(screen);
    ASSERT_TRUE(waitForItems(*screen, 20));
    Cursors expected { "0" };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        env.primary.faults().push(Endpoint::userFeed, c.fault);
        ASSERT_TRUE(scrollToTop(*screen));
        ASSERT_TRUE(scrollToItem(*screen, 12));
        expected.push_back("20");
        ASSERT_TRUE(waitUntilSettled());
        EXPECT_FALSE(screen->isLoading);
        EXPECT_EQ(cursorsSent(), expected);
        EXPECT_EQ(screen->feed.videos.size(), 20u);
        EXPECT_EQ(grid(*screen)->numberOfItemsInSection(0), 20u);
        EXPECT_EQ(screen->feed.cursor, 20);
        EXPECT_TRUE(console.contains("Feed is nil."));
        if (screen->loadingView) {
            EXPECT_TRUE(screen->loadingView->isHidden());
        }
    }

    // A slow answer: while it is on its way the footer's spinner turns (inside the footer that the failures
    // hid: nothing shows it again) and the trigger row asks for nothing.
    env.primary.faults().push(Endpoint::userFeed, Fault::delay(1000ms));
    ASSERT_TRUE(scrollToTop(*screen));
    ASSERT_TRUE(driver->scrollToBottom(grid(*screen))) << driver->lastError(); // past row 12 on the way
    EXPECT_TRUE(screen->isLoading);
    ASSERT_TRUE(screen->loadingView);
    auto spinner = screen->loadingView->activityIndicatorr.lock();
    ASSERT_TRUE(spinner);
    EXPECT_TRUE(screen->loadingView->isHidden());
    EXPECT_TRUE(spinner->isAnimating());
    ASSERT_TRUE(scrollToTop(*screen));
    EXPECT_FALSE(spinner->isAnimating()) << "the footer has left the screen";
    ASSERT_TRUE(scrollToItem(*screen, 12));
    ASSERT_TRUE(waitForItems(*screen, 40));
    expected.push_back("20");
    EXPECT_EQ(cursorsSent(), expected);
}

// Feeds whose pages are short fill the grid without a scroll, and so does a page whose trigger row is on
// screen once it is in; a page that lays its trigger row below the screen waits.
TEST_F(FeedPaging, shortPagesOfEachScreenTypeAreChainedUntilCursorZero)
{
    const std::string soundLink = "/tiktok/music/summer-tune-" + std::string(fixtures::soundId);
    const std::string collectionLink = "/tiktok/@alice/collection/best-of-" + std::string(fixtures::collectionId);
    struct Case {
        const char* name;
        std::function<void(ProfileVC&)> fill;
        Endpoint endpoint;
        std::string key, value;
        Cursors cursors;
        std::size_t items;
        bool ended;
        std::string title, second, name_;
    };
    auto asUser = [&](std::string_view username) {
        auto info = user(username);
        return [info](ProfileVC& screen) { screen.userInfo = info; };
    };
    auto soundInfo = sound(soundLink);
    auto collectionInfo = collection(collectionLink);
    const Case cases[] = {
        { "pages of 5, 5 and 2", asUser(fixtures::shortPagesUser), Endpoint::userFeed, "username", "carol",
            { "0", "5", "10" }, 12, true, "carol", "carol", "Carol Fixture" },
        { "one page with cursor 0", asUser(fixtures::smallUser), Endpoint::userFeed, "username", "bob", { "0" }, 3,
            true, "bob", "bob", "Bob Sample" },
        { "a sound's pages of 10: the first lays its trigger row on screen",
            [&](ProfileVC& s) {
                s.musicInfo = soundInfo;
                s.screenType = ProfileVC::ScreenType::music;
            },
            Endpoint::musicFeed, "id", std::string(fixtures::soundId), { "0", "10" }, 20, false, "Summer Tune",
            "DJ Sample", "Summer Tune" },
        { "a collection's pages of 4",
            [&](ProfileVC& s) {
                s.collectionInfo = collectionInfo;
                s.screenType = ProfileVC::ScreenType::collection;
            },
            Endpoint::collectionFeed, "id", std::string(fixtures::collectionId), { "0", "4" }, 8, true, "Best Of",
            "Best Of", "alice" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        env.primary.clearRequests();
        auto screen = open(c.fill);
        ASSERT_TRUE(screen);
        ASSERT_TRUE(waitForItems(*screen, c.items));
        EXPECT_EQ(cursorsSent(c.endpoint), c.cursors);
        for (const auto& request : env.primary.requests(c.endpoint))
            EXPECT_EQ(request.query.value(c.key), c.value);
        EXPECT_EQ(screen->isLoading, c.ended);
        EXPECT_EQ(screen->lblTitleUsername.lock()->text(), c.title);
        EXPECT_EQ(screen->lblUsername.lock()->text(), c.second);
        EXPECT_EQ(screen->lblProfileName.lock()->text(), c.name_);
        EXPECT_EQ(screen->btnProfile.lock()->title(platform::UIControlState::normal), "Open on TikTok");
        EXPECT_FALSE(grid(*screen)->isHidden());
        EXPECT_TRUE(screen->emptyView.lock()->isHidden());
        navigation->popViewController(false);
        driver->settle();
    }
}

// The sound's pages hold 10, 10 and 5 posts. The first page's trigger row (row 2) is displayed while it is
// the third item and never leaves the screen, so the screen asks for the second page as soon as the first
// is in; the second page's trigger row (12) lies below the screen and is reached by scrolling.
TEST_F(FeedPaging, aFeedWhoseFirstPageFillsTheScreenReachesItsLastPageByScrolling)
{
    auto info = sound("/tiktok/music/summer-tune-" + std::string(fixtures::soundId));
    auto screen = open([&](ProfileVC& s) {
        s.musicInfo = info;
        s.screenType = ProfileVC::ScreenType::music;
    });
    ASSERT_TRUE(screen);
    ASSERT_TRUE(waitForItems(*screen, 20));
    EXPECT_EQ(cursorsSent(Endpoint::musicFeed), (Cursors { "0", "10" }));
    EXPECT_FALSE(screen->isLoading);

    ASSERT_TRUE(driver->scrollToBottom(grid(*screen))) << driver->lastError();
    ASSERT_TRUE(waitForItems(*screen, 25));
    EXPECT_EQ(cursorsSent(Endpoint::musicFeed), (Cursors { "0", "10", "20" }));
    EXPECT_TRUE(screen->isLoading) << "cursor 0 ends the feed";
    ASSERT_TRUE(driver->scrollToBottom(grid(*screen))) << driver->lastError();
    EXPECT_EQ(grid(*screen)->frameForFooter(0).height(), 0) << "the footer collapses at the end";
    auto footer = grid(*screen)->visibleFooter(0);
    auto spinner = screen->loadingView ? screen->loadingView->activityIndicatorr.lock() : nullptr;
    EXPECT_FALSE(footer && !footer->isHidden() && spinner && spinner->isAnimating()) << "a spinner turns at the end";
}

// Coming back from a post keeps the grid and its position, and asks for nothing.
TEST_F(FeedPaging, aTappedPostOpensItsDetailFromTheProfileAndTheGridStaysOnReturn)
{
    auto screen = openUser(fixtures::mixedPagesUser);
    ASSERT_TRUE(screen);
    ASSERT_TRUE(waitForItems(*screen, 20));
    const auto& photo = screen->feed.videos[3]; // every fourth of dana's posts is a photo post
    ASSERT_TRUE(photo.images);

    ASSERT_TRUE(driver->selectItem(grid(*screen), { 0, 3 })) << driver->lastError();
    driver->advance(platform::UINavigationController::transitionDuration);
    auto carousel = std::dynamic_pointer_cast<CarouselDetailVC>(navigation->topViewController());
    ASSERT_TRUE(carousel) << "on top: " << navigation->topViewController()->className();
    ASSERT_TRUE(carousel->postDetail);
    EXPECT_EQ(carousel->postDetail->id, photo.id);
    EXPECT_EQ(carousel->postDetail->images, photo.images);
    EXPECT_EQ(carousel->postDetail->username, photo.username);
    EXPECT_EQ(carousel->postDetail->profilePicURL, photo.profilePicURL);
    EXPECT_EQ(carousel->postUrl, photo.url.value_or("(none)"));
    EXPECT_TRUE(carousel->fromProfile);

    const double offset = grid(*screen)->contentOffset().y;
    navigation->popViewController(true);
    driver->advance(platform::UINavigationController::transitionDuration);
    EXPECT_EQ(navigation->topViewController(), screen);
    EXPECT_EQ(screen->feed.videos.size(), 20u);
    EXPECT_EQ(grid(*screen)->contentOffset().y, offset);
    EXPECT_EQ(cursorsSent(), (Cursors { "0" }));

    const auto& video = screen->feed.videos[0];
    ASSERT_TRUE(driver->selectItem(grid(*screen), { 0, 0 })) << driver->lastError();
    driver->advance(platform::UINavigationController::transitionDuration);
    auto detail = std::dynamic_pointer_cast<VideoDetailVC>(navigation->topViewController());
    ASSERT_TRUE(detail) << "on top: " << navigation->topViewController()->className();
    EXPECT_EQ(detail->postDetail.id, video.id);
    EXPECT_EQ(detail->postDetail.noWMUrl, video.noWMUrl);
    EXPECT_EQ(detail->postDetail.hdUrl, video.hdUrl);
    EXPECT_EQ(detail->postDetail.imgUrl, video.imgUrl);
    EXPECT_FALSE(detail->postDetail.images);
    EXPECT_EQ(detail->postUrl, video.url.value_or("(none)"));
    EXPECT_TRUE(detail->fromProfile);
}

} // namespace

namespace {
// A feed page as the backend writes it: `count` items numbered from `first`, and the next cursor.
std::string page(int first, int count, long cursor)
{
    std::string videos;
    for (int i = first; i < first + count; ++i)
        videos += (videos.empty() ? "" : ",") + std::string(R"({"id":"p)") + std::to_string(i)
            + R"(","url":"https://example.com/)" + std::to_string(i) + R"("})";
    return R"({"status":1,"maxCursor":)" + std::to_string(cursor) + R"(,"videos":[)" + videos + "]}";
}

// Items are never compared with those on show: a page that comes twice is shown twice. Its cursor came
// before, so it brings no new place in the feed, and the feed ends there.
TEST_F(FeedPaging, aPageDeliveredTwiceShowsItsItemsTwice)
{
    const std::string twice = page(0, 3, 5);
    env.primary.faults().push(Endpoint::userFeed, Fault::body(twice));
    env.primary.faults().push(Endpoint::userFeed, Fault::body(twice));
    auto screen = openUser(fixtures::shortPagesUser);
    ASSERT_TRUE(screen);
    ASSERT_TRUE(waitForItems(*screen, 6));
    EXPECT_EQ(cursorsSent(), (Cursors { "0", "5" }));
    EXPECT_EQ(screen->feed.videos.size(), 6u);
    EXPECT_EQ(idsOf(screen->feed.videos), (std::vector<std::string> { "p0", "p1", "p2", "p0", "p1", "p2" }));
    EXPECT_TRUE(screen->isLoading);
}

// Only cursor 0 or a cursor a page brought before ends the feed: the latter would lead round the same pages
// without end. An empty page with a new cursor is followed at once, as any short page is: a backend that
// skips removed posts answers so in the middle of a feed.
TEST_F(FeedPaging, onlyCursorZeroOrACursorReceivedBeforeEndsTheFeed)
{
    struct Case {
        const char* what;
        std::vector<std::string> queued;
        std::string always;
        Cursors cursors;
        std::size_t items;
    };
    const Case cases[] = {
        { "an empty page in the middle", { page(0, 5, 10), page(5, 0, 20) }, page(5, 5, 0), { "0", "10", "20" }, 10 },
        { "empty pages with new cursors, then an old one", { page(0, 3, 5), page(3, 0, 8) }, page(3, 0, 8),
            { "0", "5", "8" }, 3 },
        { "the same cursor again", { page(0, 3, 5) }, page(3, 2, 5), { "0", "5" }, 5 },
        { "an earlier cursor again", { page(0, 3, 5), page(3, 2, 9) }, page(5, 2, 5), { "0", "5", "9" }, 7 },
        { "an empty first page, then its cursor again", {}, page(0, 0, 5), { "0", "5" }, 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        env.primary.clearRequests();
        env.primary.faults().clear();
        for (const auto& queued : c.queued)
            env.primary.faults().push(Endpoint::userFeed, Fault::body(queued));
        env.primary.faults().setAlways(Endpoint::userFeed, Fault::body(c.always));
        auto screen = openUser(fixtures::shortPagesUser);
        ASSERT_TRUE(screen);
        ASSERT_TRUE(waitForItems(*screen, c.items));
        EXPECT_EQ(cursorsSent(), c.cursors);
        EXPECT_TRUE(screen->isLoading) << "the footer collapses as at the end of a feed";
        if (screen->loadingView) {
            EXPECT_TRUE(screen->loadingView->isHidden());
        }
        navigation->popViewController(false);
        driver->settle();
    }
    env.primary.faults().clear();
}

// A feed asked for from its first page again (the screen shown again while it is still empty) counts a
// cursor as repeated only among the answers since that request, and a next page still on its way from the
// earlier start is left out of the new one.
TEST_F(FeedPaging, aFeedThatStartsOverForgetsItsEarlierStart)
{
    struct Case {
        const char* what;
        std::vector<Fault> answers; // in the order the requests arrive
        bool secondAnswered; // before the screen shows again
        Cursors cursors;
        std::vector<std::string> ids;
    };
    const Case cases[] = {
        { "an empty first page, its next page failed",
            { Fault::body(page(0, 0, 5)), Fault::status(500), Fault::body(page(0, 0, 5)), Fault::body(page(0, 3, 0)) },
            true, { "0", "5", "0", "5" }, { "p0", "p1", "p2" } },
        { "an empty first page, its next page late",
            { Fault::body(page(0, 0, 5)), Fault::body(page(0, 3, 0)).after(600ms), Fault::body(page(0, 0, 7)),
                Fault::body(page(10, 2, 0)) },
            false, { "0", "5", "0", "7" }, { "p10", "p11" } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        env.primary.clearRequests();
        env.primary.faults().clear();
        for (const auto& answer : c.answers)
            env.primary.faults().push(Endpoint::userFeed, answer);
        auto screen = openUser(fixtures::shortPagesUser);
        ASSERT_TRUE(screen);
        if (c.secondAnswered)
            ASSERT_TRUE(waitUntilSettled());
        else
            ASSERT_TRUE(env.loop.runUntil([&] { return cursorsSent().size() == 2; }));
        ASSERT_EQ(cursorsSent().size(), 2u);
        // Shown again while the feed is still empty: the first page is asked for anew.
        navigation->pushViewController(std::make_shared<platform::UIViewController>(), false);
        driver->settle();
        navigation->popViewController(false);
        driver->settle();
        ASSERT_TRUE(waitForItems(*screen, c.ids.size()));
        EXPECT_EQ(cursorsSent(), c.cursors);
        EXPECT_EQ(idsOf(screen->feed.videos), c.ids);
        EXPECT_TRUE(screen->isLoading) << "cursor 0 ended the feed";
        navigation->popViewController(false);
        driver->settle();
    }
    env.primary.faults().clear();
}

// A page of nine items or fewer is followed at once; one of ten waits for the trigger row. The first page
// fills the screen, so the trigger row of the second lies below it.
TEST_F(FeedPaging, aNextPageOfNineIsFollowedAtOnceAndOneOfTenWaits)
{
    struct Case {
        int size;
        Cursors cursors;
    };
    const Case cases[] = {
        { 9, { "0", "20", "29" } },
        { 10, { "0", "20" } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        env.primary.clearRequests();
        env.primary.faults().clear();
        env.primary.faults().push(Endpoint::userFeed, Fault::body(page(0, 20, 20)));
        env.primary.faults().push(Endpoint::userFeed, Fault::body(page(20, c.size, 20 + c.size)));
        env.primary.faults().setAlways(Endpoint::userFeed, Fault::body(page(40, 0, 0)));
        auto screen = openUser(fixtures::shortPagesUser);
        ASSERT_TRUE(screen);
        ASSERT_TRUE(waitForItems(*screen, 20));
        ASSERT_TRUE(scrollToItem(*screen, 12));
        ASSERT_TRUE(waitForItems(*screen, 20 + static_cast<std::size_t>(c.size)));
        EXPECT_EQ(cursorsSent(), c.cursors);
        navigation->popViewController(false);
        driver->settle();
    }
    env.primary.faults().clear();
}

// Leaving the screen and coming back while the first page is on its way sends no second first page.
TEST_F(FeedPaging, comingBackWhileTheFirstPageLoadsAsksForItOnce)
{
    env.primary.faults().push(Endpoint::userFeed, Fault::delay(400ms));
    auto screen = openUser(fixtures::pagedUser);
    ASSERT_TRUE(screen);
    for (int i = 0; i < 2; ++i) {
        navigation->pushViewController(std::make_shared<platform::UIViewController>(), false);
        driver->settle();
        navigation->popViewController(false);
        driver->settle();
    }
    ASSERT_TRUE(waitForItems(*screen, 20));
    EXPECT_EQ(cursorsSent(), (Cursors { "0" }));
    EXPECT_EQ(screen->feed.videos.size(), 20u);
}
} // namespace
