#pragma once

#include "app/AppClasses.h"
#include "app/BaseVC.h"
#include "app/ZPNavigationController.h"
#include "data/LocalStorage.h"
#include "data/StatusBase.h"
#include "devbackend/DefaultCatalogue.h"
#include "devbackend/Fault.h"
#include "platform/services/ImageViewLoading.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIDriver.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIStackView.h"
#include "platform/ui/UIStoryboard.h"
#include "platform/ui/UIWindow.h"
#include "screens/find/HomeRouter.h"
#include "tests/saving/SavingFixture.h"
#include "uikit/KDPopupView.h"
#include "uikit/LoadingOverlay.h"

#include <gtest/gtest.h>

#include "tests/support/ShownPopup.h"

#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

using Shown = ShownPopup;

// A tab's navigation stack whose root screen resolves texts through the router, as the app's screens do,
// against the stand-in backends, with the photo library, Documents and the user defaults in a scratch folder.
class PostScreenFixture : public SavingFixture {
protected:
    void SetUp() override
    {
        SavingFixture::SetUp();
        linkAppClasses();
        auto board = platform::UIStoryboard::load("Main");
        ASSERT_TRUE(board) << board.error();
        storyboard = board.value();
        host = std::make_shared<BaseVC>();
        host->setStoryboard(storyboard);
        navigation = std::make_shared<ZPNavigationController>();
        navigation->setRootViewController(host);
        driver = std::make_unique<platform::UIDriver>(platform::UIDriver::showing(navigation));
        driver->settle();
    }

    void TearDown() override
    {
        // A screen left mid-transition (a push still animating, a popup closing) would keep the tree alive.
        driver->settle();
        driver->advance(1);
        driver->settle();
        drainPictureLoads();
        driver.reset();
        navigation.reset();
        host.reset();
        platform::UIApplication::shared().reset();
        env.loop.runUntilIdle();
        SavingFixture::TearDown();
    }

    // A picture still on its way posts back to this test's run loop after the test; it would keep that loop,
    // and the screens its work holds, alive. Every picture asked for is answered and delivered first, also
    // those of screens covered by another one on the stack.
    void drainPictureLoads()
    {
        auto loading = [&] {
            for (const auto& request : env.primary.requests(devbackend::Endpoint::media))
                if (request.answerStatus == 0)
                    return true;
            for (const auto& screen : navigation->viewControllers())
                if (screen->isViewLoaded() && hasPictureLoad(*screen->view()))
                    return true;
            return hasPictureLoad(*driver->window());
        };
        EXPECT_TRUE(driver->runUntil([&] { return !loading(); }, 20)) << "pictures still loading";
        driver->settle();
    }
    static bool hasPictureLoad(platform::UIView& view)
    {
        if (auto picture = dynamic_cast<platform::UIImageView*>(&view); picture && platform::imageLoadTask(*picture))
            return true;
        for (const auto& child : view.subviews())
            if (hasPictureLoad(*child))
                return true;
        return false;
    }

    std::string postLink(std::string_view id, std::string_view kind = "video") const
    {
        return env.primary.url("/tiktok/@alice/" + std::string(kind) + "/" + std::string(id));
    }

    // The root screen resolves the text; the test waits until the answer has opened what it names.
    std::shared_ptr<platform::UIViewController> find(const std::string& text)
    {
        requestHome(*host, text);
        EXPECT_TRUE(driver->runUntil([&] { return !overlayShown(); }, 20)) << "the loading overlay stayed";
        driver->settle();
        return navigation->topViewController();
    }

    // A screen opened from a feed item, as the feed screen opens it.
    template <class Screen> std::shared_ptr<Screen> openFromFeed(std::function<void(Screen&)> fill)
    {
        auto screen = storyboard->instantiate<Screen>(platform::classNameOf<Screen>());
        EXPECT_TRUE(screen);
        if (!screen)
            return nullptr;
        fill(*screen);
        navigation->pushViewController(screen, true);
        driver->settle();
        return screen;
    }

    bool overlayShown() const { return driver->viewWithTag(loadingOverlayTag) != nullptr; }

    std::optional<Shown> popup() const { return topPopup(*driver); }

    // Runs until a popup with this title is on screen and has scaled in; every description seen on the way is
    // kept in `seen` (the progress popup's text changes while it stays).
    bool waitForPopup(const std::string& title, std::vector<std::string>* seen = nullptr)
    {
        bool found = driver->runUntil(
            [&] {
                auto now = popup();
                if (seen && now && (seen->empty() || seen->back() != now->description))
                    seen->push_back(now->description);
                return now && now->title == title;
            },
            30);
        EXPECT_TRUE(found) << "no \"" << title << "\" popup; showing " << popup();
        driver->settle();
        return found;
    }

    // A person's tap on a popup button: the popup closes (0.1 s) before the button's action runs.
    void tapPopupButton(const std::string& title)
    {
        ASSERT_TRUE(driver->tapButton(title)) << driver->lastError();
        driver->advance(0.2);
        driver->settle();
    }

    void tapOutlet(const platform::NSObject& screen, const std::string& outlet)
    {
        ASSERT_TRUE(driver->tap(driver->outlet(screen, outlet))) << driver->lastError();
    }

    // A button a person knows by its picture (the bar's back and bookmark buttons have no title).
    void tapButtonWithImage(const std::string& asset)
    {
        auto found = driver->views(
            [&](const platform::UIView& view) {
                auto button = dynamic_cast<const platform::UIButton*>(&view);
                return button && button->currentImage() && button->currentImage()->assetName() == asset;
            },
            platform::UIDriver::Visibility::shown);
        ASSERT_FALSE(found.empty()) << "no button shows " << asset;
        ASSERT_TRUE(driver->tap(found.front())) << driver->lastError();
        driver->settle();
    }

    // The author row is one button over the avatar and the name.
    void tapAuthor(const std::weak_ptr<platform::UILabel>& username)
    {
        auto label = username.lock();
        ASSERT_TRUE(label && label->superview());
        std::shared_ptr<platform::UIButton> row;
        for (const auto& view : label->superview()->subviews())
            if (auto button = std::dynamic_pointer_cast<platform::UIButton>(view))
                row = button;
        ASSERT_TRUE(driver->tap(row)) << driver->lastError();
        driver->settle();
    }

    static std::string labelText(const std::weak_ptr<platform::UILabel>& label)
    {
        auto shown = label.lock();
        return shown ? shown->text().value_or("") : "(no label)";
    }

    // Runs until the image view shows something else than the named placeholder.
    bool waitForPicture(const std::weak_ptr<platform::UIImageView>& view, const std::string& placeholder)
    {
        return driver->runUntil(
            [&] {
                auto shown = view.lock();
                return shown && shown->image() && shown->image()->assetName() != placeholder;
            },
            20);
    }

    static std::vector<HistoryModel> storedHistory() { return loadHistory().value_or(std::vector<HistoryModel> {}); }

    std::vector<devbackend::ReceivedRequest> homeRequests() const
    {
        return env.primary.requests(devbackend::Endpoint::home);
    }

    std::shared_ptr<platform::UIStoryboard> storyboard;
    std::shared_ptr<BaseVC> host;
    std::shared_ptr<ZPNavigationController> navigation;
    std::unique_ptr<platform::UIDriver> driver;
};
