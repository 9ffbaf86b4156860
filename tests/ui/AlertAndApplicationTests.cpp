#include "tests/support/ScratchFolder.h"
#include "tests/support/TestLoop.h"
#include "tests/ui/TestScreens.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/URLOpening.h"
#include "platform/ui/SceneResources.h"
#include "platform/ui/UIAlertController.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIDriver.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UITabBarController.h"
#include "platform/ui/UIWindow.h"

#include <gtest/gtest.h>
#include <webp/encode.h>

using namespace platform;

namespace {

class Recorder : public URLOpening {
public:
    std::vector<std::string> opened;
    bool canOpenURL(const std::string& url) override { return url.rfind("ms-outlook:", 0) == 0; }
    void open(const std::string& url, std::function<void(bool)> completion) override
    {
        opened.push_back(url);
        if (completion)
            completion(true);
    }
};

class AppLevel : public ::testing::Test {
protected:
    void TearDown() override
    {
        UIApplication::shared().reset();
        SceneResources::resetRoots();
        setURLOpeningService(nullptr);
    }
    TestLoop loop;
};

TEST_F(AppLevel, AlertActionHandlerRunsAfterTheAlertIsGoneAndDisabledActionsCannotBeChosen)
{
    auto vc = screenFor("Host");
    auto driver = UIDriver::showing(vc);
    appearanceLog().clear();
    std::vector<std::string> events;
    auto alert
        = UIAlertController::make("Create a Collection", "Enter collection name", UIAlertController::Style::alert);
    alert->addAction(UIAlertAction::make("Cancel", UIAlertAction::Style::cancel));
    auto create
        = UIAlertAction::make("Create", UIAlertAction::Style::defaultStyle, [&](const std::shared_ptr<UIAlertAction>&) {
              events.push_back(std::string("handler, alert on show: ") + (vc->presentedViewController() ? "yes" : "no")
                  + ", name: " + alert->textFields()[0]->text());
          });
    create->setEnabled(false);
    alert->addAction(create);
    alert->addTextField([](UITextField& field) { field.setPlaceholder("Cars"); });
    vc->present(alert, true);
    driver.advance(0.3);
    EXPECT_TRUE(appearanceLog().empty()) << "an alert does not make the screen below disappear";
    EXPECT_EQ(driver.alert(), alert);
    EXPECT_TRUE(alert->textFields()[0]->isFirstResponder());

    EXPECT_FALSE(driver.tapAlertAction("Create"));
    EXPECT_FALSE(driver.tap(driver.button("Create")));
    EXPECT_FALSE(driver.tapAlertAction("Delete"));
    EXPECT_NE(driver.lastError().find("Cancel, Create"), std::string::npos);
    ASSERT_TRUE(driver.type(alert->textFields()[0], "Cars"));
    create->setEnabled(true);
    ASSERT_TRUE(driver.tapAlertAction("Create")) << driver.lastError();
    EXPECT_TRUE(events.empty());
    driver.advance(0.3);
    EXPECT_EQ(events, (std::vector<std::string> { "handler, alert on show: no, name: Cars" }));
    EXPECT_FALSE(driver.alert());
}

TEST_F(AppLevel, LaunchShowsTheInitialSceneAndBecomesActiveOnTheNextTurn)
{
    SceneResources::addRoot(fixturesFolder("good"));
    class Delegate : public UIApplicationDelegate {
    public:
        std::vector<std::string> events;
        std::shared_ptr<UIWindow> kept;
        bool applicationDidFinishLaunchingWithOptions(UIApplication&, const LaunchOptions&) override
        {
            events.push_back(std::string("launched, window ") + (kept ? "set" : "missing"));
            return true;
        }
        void applicationDidBecomeActive(UIApplication&) override
        {
            events.push_back("active");
            NotificationCenter::defaultCenter().post("BecomeAppActive");
        }
        void setWindow(std::shared_ptr<UIWindow> window) override { kept = std::move(window); }
    };
    auto delegate = std::make_shared<Delegate>();
    int heard = 0;
    int owner = 0;
    NotificationCenter::defaultCenter().addObserver(&owner, "BecomeAppActive", [&](const Notification&) { ++heard; });
    appearanceLog().clear();
    ASSERT_TRUE(UIApplication::shared().launch(delegate, "Sample"));
    EXPECT_EQ(delegate->events, (std::vector<std::string> { "launched, window set" }));
    EXPECT_EQ(appearanceLog(), (std::vector<std::string> { "vc.didLoad", "vc.willAppear", "vc.didAppear" }));
    EXPECT_EQ(UIApplication::shared().keyWindow(), delegate->kept);
    EXPECT_EQ(UIApplication::shared().applicationState(), UIApplication::State::inactive);
    loop.runUntilIdle();
    EXPECT_EQ(delegate->events.back(), "active");
    EXPECT_EQ(heard, 1);
    NotificationCenter::defaultCenter().removeObserver(&owner);
    NotificationCenter::defaultCenter().post("BecomeAppActive");
    EXPECT_EQ(heard, 1);
    EXPECT_FALSE(UIApplication::shared().launch(delegate, "NoSuchStoryboard"));
}

TEST_F(AppLevel, URLsOpenThroughTheInstalledServiceWithCompletionsOnTheMainLoop)
{
    auto recorder = std::make_shared<Recorder>();
    setURLOpeningService(recorder);
    auto& app = UIApplication::shared();
    EXPECT_TRUE(app.canOpenURL(*URL::fromString("ms-outlook://")));
    EXPECT_FALSE(app.canOpenURL(*URL::fromString("ymail://")));
    std::vector<bool> results;
    app.openURL(*URL::fromString("mailto:support@example.org"), {}, [&](bool ok) { results.push_back(ok); });
    EXPECT_EQ(recorder->opened, (std::vector<std::string> { "mailto:support@example.org" }));
    EXPECT_TRUE(results.empty());
    loop.runUntilIdle();
    EXPECT_EQ(results, std::vector<bool> { true });
    app.setIdleTimerDisabled(true);
    EXPECT_TRUE(app.isIdleTimerDisabled());
}

class StyledNavigation : public UINavigationController {
public:
    UIStatusBarStyle style = UIStatusBarStyle::defaultStyle;
    UIStatusBarStyle preferredStatusBarStyle() const override { return style; }
};

TEST_F(AppLevel, StatusBarStyleComesFromTheContainerOnShowWhenItAsksForARefresh)
{
    auto nav = std::make_shared<StyledNavigation>();
    nav->setRootViewController(screenFor("Root"));
    auto tabs = std::make_shared<UITabBarController>();
    tabs->setViewControllers({ nav }, false);
    auto driver = UIDriver::showing(tabs);
    EXPECT_EQ(UIApplication::shared().statusBarStyle(), UIStatusBarStyle::defaultStyle);
    nav->style = UIStatusBarStyle::lightContent;
    EXPECT_EQ(UIApplication::shared().statusBarStyle(), UIStatusBarStyle::defaultStyle);
    nav->setNeedsStatusBarAppearanceUpdate();
    EXPECT_EQ(UIApplication::shared().statusBarStyle(), UIStatusBarStyle::lightContent);
    UIApplication::shared().setStatusBarHidden(true);
    EXPECT_TRUE(UIApplication::shared().isStatusBarHidden());

    // A pushed screen that hides the tab bar takes it off screen, and tabs cannot be chosen then.
    auto pushed = screenFor("Pushed");
    pushed->setHidesBottomBarWhenPushed(true);
    nav->pushViewController(pushed, false);
    EXPECT_FALSE(tabs->isTabBarOnScreen());
    EXPECT_EQ(tabs->tabBar()->superview(), nullptr) << "the bar is still drawn";
    EXPECT_FALSE(driver.selectTab(tabs, 0));
    nav->popViewController(false);
    EXPECT_EQ(tabs->tabBar()->superview(), tabs->view());
    EXPECT_EQ(tabs->view()->subviews().back(), tabs->tabBar()) << "the bar comes back above the screen";
    tabs->tabBar()->setHidden(true);
    EXPECT_FALSE(tabs->isTabBarOnScreen());
}

TEST_F(AppLevel, ScreenSizeIsASettingAndImagesDecodeFromEveryFormatAndEncodeToJPEG)
{
    Settings::shared().set("screenWidth", 390);
    EXPECT_EQ(UIScreen::main().bounds(), (CGRect { 0, 0, 390, 812 }));
    Settings::shared().remove("screenWidth");
    EXPECT_EQ(UIScreen::main().bounds().width(), 375);

    auto source = UIImage::filled(8, 6, 200, 10, 10);
    auto png = source->pngData();
    ASSERT_TRUE(png);
    auto fromPng = UIImage::fromData(*png);
    ASSERT_TRUE(fromPng);
    EXPECT_EQ(fromPng->pixels(), source->pixels());

    auto small = source->jpegData(0.3), large = source->jpegData(1.0);
    ASSERT_TRUE(small && large);
    auto fromJpeg = UIImage::fromData(*small);
    ASSERT_TRUE(fromJpeg);
    EXPECT_EQ(fromJpeg->size(), (CGSize { 8, 6 }));
    EXPECT_NEAR(fromJpeg->pixels()[0], 200, 12);

    std::uint8_t* webp = nullptr;
    std::size_t webpSize = WebPEncodeLosslessRGBA(source->pixels().data(), 8, 6, 8 * 4, &webp);
    ASSERT_GT(webpSize, 0u);
    Data webpBytes(webp, webp + webpSize);
    WebPFree(webp);
    auto fromWebp = UIImage::fromData(webpBytes);
    ASSERT_TRUE(fromWebp);
    EXPECT_EQ(fromWebp->pixels(), source->pixels());

    for (const Data& junk : { Data {}, dataFromString("not an image"), Data(png->begin(), png->begin() + 20) })
        EXPECT_FALSE(UIImage::fromData(junk));
    EXPECT_FALSE(UIImage::named("../settings"));
    EXPECT_EQ(source->withRenderingMode(UIImage::RenderingMode::alwaysOriginal)->renderingMode(),
        UIImage::RenderingMode::alwaysOriginal);
}

} // namespace
