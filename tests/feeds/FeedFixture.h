#pragma once

#include "app/AppClasses.h"
#include "backend/NetworkUtil.h"
#include "data/LocalStorage.h"
#include "devbackend/DefaultCatalogue.h"
#include "platform/services/ImageDownloader.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UICollectionView.h"
#include "platform/ui/UIDriver.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIStoryboard.h"
#include "platform/ui/UIWindow.h"
#include "screens/carousel/CarouselDetailVC.h"
#include "screens/feeds/ProfileVC.h"
#include "screens/post/VideoDetailVC.h"
#include "tests/support/BackendEnvironment.h"
#include "tests/support/ConsoleCapture.h"
#include "tests/support/FakeNetwork.h"
#include "tests/support/RecordingURLOpener.h"
#include "tests/support/SettledWait.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// The feed screen as the router opens it: the caller's navigation stack in a window, the info record taken
// from the stand-in backend's own home answer, the screen instantiated from the main storyboard and pushed.
class FeedFixture : public ::testing::Test {
protected:
    FeedFixture()
    {
        linkAppClasses();
        // Pictures of an earlier test of this process must not arrive at once.
        platform::ImageDownloader::shared().cache()->clearMemory();
        auto board = platform::UIStoryboard::load("Main");
        EXPECT_TRUE(board) << (board ? "" : board.error());
        if (board)
            storyboard = board.value();
        caller = std::make_shared<platform::UIViewController>();
        navigation = platform::UINavigationController::withRoot(caller);
        driver = std::make_unique<platform::UIDriver>(platform::UIDriver::showing(navigation));
    }
    ~FeedFixture() override
    {
        driver.reset();
        navigation.reset();
        platform::UIApplication::shared().reset();
    }

    // The home answer the backend gives for `input`, as the router receives it.
    HomeInputBase homeAnswer(const std::string& input)
    {
        std::optional<HomeInputBase> answer;
        bool done = false;
        NetworkUtil::requestHomeResponse(input, [&](std::optional<HomeInputBase> a) {
            answer = std::move(a);
            done = true;
        });
        EXPECT_TRUE(env.loop.runUntil([&] { return done; }));
        EXPECT_TRUE(answer && answer->status.value_or(0) > 0) << "no home answer for " << input;
        return answer.value_or(HomeInputBase {});
    }
    UserInfoDetail user(std::string_view username)
    {
        auto answer = homeAnswer(std::string(username));
        return answer.profileResponse && answer.profileResponse->userInfo ? *answer.profileResponse->userInfo
                                                                          : UserInfoDetail {};
    }
    MusicInfoDetail sound(const std::string& link)
    {
        auto answer = homeAnswer(env.primary.url(link));
        return answer.musicResponse && answer.musicResponse->musicInfo ? *answer.musicResponse->musicInfo
                                                                       : MusicInfoDetail {};
    }
    CollectionInfoDetail collection(const std::string& link)
    {
        auto answer = homeAnswer(env.primary.url(link));
        return answer.collectionResponse && answer.collectionResponse->collectionInfo
            ? *answer.collectionResponse->collectionInfo
            : CollectionInfoDetail {};
    }

    // Pushes a new feed screen, animated, and lets the push finish.
    std::shared_ptr<ProfileVC> open(const std::function<void(ProfileVC&)>& fill)
    {
        auto screen = storyboard ? storyboard->instantiate<ProfileVC>("ProfileVC") : nullptr;
        EXPECT_TRUE(screen);
        if (!screen)
            return nullptr;
        fill(*screen);
        navigation->pushViewController(screen, true);
        driver->advance(platform::UINavigationController::transitionDuration);
        return screen;
    }
    std::shared_ptr<ProfileVC> openUser(std::string_view username)
    {
        auto info = user(username);
        return open([&](ProfileVC& screen) {
            screen.userInfo = info;
            screen.screenType = ProfileVC::ScreenType::profile;
        });
    }

    static std::shared_ptr<platform::UICollectionView> grid(const ProfileVC& screen)
    {
        return screen.collectionView.lock();
    }
    // Lets every request on its way come back and everything it sets off run (the window laid out as
    // between frames); only then is a check that a request was not sent worth anything.
    bool waitUntilSettled()
    {
        bool settled = ::waitUntilSettled(env, [&] {
            if (auto window = driver->window())
                window->layoutIfNeeded();
        });
        EXPECT_TRUE(settled) << "requests still on their way: " << pendingFeedRequests();
        return settled;
    }
    // Whether the grid shows `count` items once the screen has asked for every page it would ask for
    // without a scroll and they have arrived.
    bool waitForItems(ProfileVC& screen, std::size_t count)
    {
        if (!waitUntilSettled())
            return false;
        auto g = grid(screen);
        bool reached = screen.feed.videos.size() == count && g && g->numberOfItemsInSection(0) == count;
        EXPECT_TRUE(reached) << "the grid holds " << screen.feed.videos.size() << " items, expected " << count;
        return reached;
    }
    // Whether the screen has asked for a next page that has not come back yet.
    std::size_t pendingFeedRequests() const
    {
        std::size_t pending = 0;
        for (auto endpoint :
            { devbackend::Endpoint::userFeed, devbackend::Endpoint::musicFeed, devbackend::Endpoint::collectionFeed })
            for (const auto& request : env.primary.requests(endpoint))
                pending += request.answerStatus == 0 ? 1 : 0;
        return pending;
    }
    // The cursors of the feed requests, in the order sent.
    std::vector<std::string> cursorsSent(devbackend::Endpoint endpoint = devbackend::Endpoint::userFeed) const
    {
        std::vector<std::string> cursors;
        for (const auto& request : env.primary.requests(endpoint))
            cursors.push_back(request.query.value("cursor").value_or("(none)"));
        return cursors;
    }
    bool scrollToItem(ProfileVC& screen, std::size_t row)
    {
        bool ok = driver->scrollToItem(grid(screen), { 0, row });
        EXPECT_TRUE(ok) << driver->lastError();
        return ok;
    }
    bool scrollToTop(ProfileVC& screen)
    {
        bool ok = driver->scrollTo(grid(screen), { 0, 0 });
        EXPECT_TRUE(ok) << driver->lastError();
        return ok;
    }
    std::vector<UserHistoryModel> userHistory() const
    {
        return loadUserHistory().value_or(std::vector<UserHistoryModel> {});
    }

    BackendEnvironment env;
    FakeNetwork network;
    ConsoleCapture console;
    RecordingURLOpener opener { { "http", "https", "file" } };
    std::shared_ptr<platform::UIStoryboard> storyboard;
    std::shared_ptr<platform::UIViewController> caller;
    std::shared_ptr<platform::UINavigationController> navigation;
    std::unique_ptr<platform::UIDriver> driver;
};
