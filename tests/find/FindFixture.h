#pragma once

#include "app/AppClasses.h"
#include "app/ZPNavigationController.h"
#include "app/ZPTabBarController.h"
#include "data/LocalStorage.h"
#include "data/StatusBase.h"
#include "platform/services/UIPasteboard.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIDriver.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIStackView.h"
#include "platform/ui/UIStoryboard.h"
#include "platform/ui/UITabBarItem.h"
#include "platform/ui/UITextField.h"
#include "platform/ui/UIWindow.h"
#include "screens/find/FindVC.h"
#include "tests/support/BackendEnvironment.h"
#include "tests/support/ConsoleCapture.h"
#include "tests/support/FakeNetwork.h"
#include "tests/support/RecordingURLOpener.h"
#include "tests/support/ShownPopup.h"
#include "uikit/AppVersion.h"
#include "uikit/KDPopupView.h"
#include "uikit/KDPromoteView.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// The tab frame of the main storyboard with the find screen on show, against two stand-in backends, with the
// network, the pasteboard and the URL opener faked at the platform's edge. Set `appStatus` and the stored
// lists before `open()`: the screen reads them when it loads.
class FindFixture : public testing::Test {
protected:
    FindFixture()
    {
        linkAppClasses();
        // No update to offer unless a test says so.
        appStatus.lastVersion = appVersion();
        platform::UIPasteboard::generalPasteboard().setStore(std::make_shared<platform::MemoryPasteboardStore>());
    }
    ~FindFixture() override
    {
        if (driver)
            driver->advance(1);
        driver.reset();
        frame.reset();
        platform::UIApplication::shared().reset();
        platform::UITabBarItem::appearance().reset();
        platform::UIPasteboard::generalPasteboard().setStore(std::make_shared<platform::MemoryPasteboardStore>());
    }

    static void setFullMode(bool full) { appStatus.isR = !full; }
    static void setPasteboard(std::optional<std::string> text)
    {
        platform::UIPasteboard::generalPasteboard().setString(std::move(text));
    }

    // Builds the tab frame afresh (a new screen life); an earlier frame goes first.
    void open()
    {
        if (driver)
            driver->advance(1);
        driver.reset();
        frame.reset();
        platform::UIApplication::shared().reset();
        auto board = platform::UIStoryboard::load("Main");
        ASSERT_TRUE(board) << board.error();
        frame = board.value()->instantiate<ZPTabBarController>("ZPTabBarController");
        ASSERT_TRUE(frame);
        driver = std::make_unique<platform::UIDriver>(platform::UIDriver::showing(frame));
        driver->settle();
        driver->advance(0.3);
    }

    std::shared_ptr<ZPNavigationController> navigation() const
    {
        return std::dynamic_pointer_cast<ZPNavigationController>(frame->viewControllers().front());
    }
    std::shared_ptr<FindVC> screen() const
    {
        return std::dynamic_pointer_cast<FindVC>(navigation()->viewControllers().front());
    }
    std::shared_ptr<platform::UITextField> field() const { return screen()->textField.lock(); }

    // The popups a person sees, topmost first, each as "title / description [buttons]".
    std::vector<std::string> popups() const
    {
        std::vector<std::string> shown;
        for (const auto& popup : shownPopups(*driver)) {
            std::string text = popup.title + " / " + popup.description + " [";
            for (const auto& title : popup.buttons)
                text += " " + title;
            shown.push_back(text + " ]");
        }
        return shown;
    }
    // The promotion views over the tab frame.
    std::vector<std::shared_ptr<KDPromoteView>> promotions() const
    {
        std::vector<std::shared_ptr<KDPromoteView>> found;
        for (const auto& view : frame->view()->subviews())
            if (auto promotion = std::dynamic_pointer_cast<KDPromoteView>(view))
                found.push_back(promotion);
        return found;
    }
    // A person's tap on a popup button; the popup closes over 0.1 s before the button's action runs.
    void tapPopupButton(const std::string& title)
    {
        ASSERT_TRUE(driver->tapButton(title)) << driver->lastError();
        driver->advance(0.2);
        driver->settle();
    }
    void tapOutlet(const std::weak_ptr<platform::UIButton>& outlet)
    {
        ASSERT_TRUE(driver->tap(outlet.lock())) << driver->lastError();
        driver->settle();
    }
    void typeIntoField(const std::string& text)
    {
        ASSERT_TRUE(driver->tap(field())) << driver->lastError();
        ASSERT_TRUE(driver->type(field(), text)) << driver->lastError();
    }
    void tapFind()
    {
        tapOutlet(screen()->btnFind);
        driver->advance(0.3);
    }
    bool waitFor(const std::function<bool()>& done) { return driver->runUntil(done, 20); }

    BackendEnvironment env;
    FakeNetwork network;
    RecordingURLOpener opener { { "https", "itms-apps" } };
    ConsoleCapture console;
    std::shared_ptr<ZPTabBarController> frame;
    std::unique_ptr<platform::UIDriver> driver;
};
