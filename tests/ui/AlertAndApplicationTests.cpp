/*
 * Tests the platform's alert controller and application object against a main loop whose clock
 * moves only when a test moves it. Every test runs under AppLevel. Its TearDown resets the shared
 * application, the scene resource roots and the URL opening service, and its TestLoop member runs
 * what is still queued and puts the previous loop back, so state from one test does not reach the
 * next. Screens are driven through UIDriver, and the clock is advanced past each transition before
 * the tests look at what is shown or what the handlers did.
 */
#include "tests/support/ScratchFolder.h"
#include "tests/support/TestLoop.h"
#include "tests/ui/TestScreens.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/URLOpening.h"
#include "platform/ui/SceneResources.h"
#include "platform/ui/UIAlertController.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIButton.h"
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

// A URL opening service that counts a URL as openable only when it begins with the one scheme it
// checks. open still records every URL and reports success, whatever the scheme.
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
    // Undoes what these tests change in shared state: the application singleton, the scene roots
    // added by the launch test, and the service installed by the URL test.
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
    // Cleared after the host is shown, so only appearance events caused by the alert are checked.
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
    // Disabled before the alert is shown: choosing it by its action name or tapping its button
    // must fail until it is enabled.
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
    // For an unknown action, the driver's error lists the actions that exist, in the order they
    // were added.
    EXPECT_NE(driver.lastError().find("Cancel, Create"), std::string::npos);
    ASSERT_TRUE(driver.type(alert->textFields()[0], "Cars"));
    create->setEnabled(true);
    ASSERT_TRUE(driver.tapAlertAction("Create")) << driver.lastError();
    // The tap alone does not run the handler. It runs only after the dismissal transition, when
    // the host no longer presents the alert, and the recorded event shows that and the typed name.
    EXPECT_TRUE(events.empty());
    driver.advance(0.3);
    EXPECT_EQ(events, (std::vector<std::string> { "handler, alert on show: no, name: Cars" }));
    EXPECT_FALSE(driver.alert());
}

// The alert's card holds everything it shows inside itself, whatever was added after its view loaded.
void expectLaidOutInside(UIAlertController& alert)
{
    // Checks each action's button for a non-empty frame and for lying vertically within the card's
    // bounds. The action's title is printed with any failure.
    const CGRect card = alert.view()->bounds();
    for (const auto& action : alert.actions()) {
        auto button = alert.buttonFor(*action);
        ASSERT_TRUE(button);
        const CGRect frame = button->frame();
        EXPECT_FALSE(frame.isEmpty()) << *action->title();
        EXPECT_GE(frame.minY(), card.minY()) << *action->title();
        EXPECT_LE(frame.maxY(), card.maxY()) << *action->title();
    }
}

TEST_F(AppLevel, AnAlertLaysOutWhatIsAddedAfterItsViewLoadedAndBoxesItsFields)
{
    auto vc = screenFor("Host");
    auto driver = UIDriver::showing(vc);
    auto alert = UIAlertController::make("Post", "\n\n\n", UIAlertController::Style::alert);
    // A caller's picture first, as an app does to decorate the card, then the actions and a field.
    auto picture = std::make_shared<UIView>(CGRect { 99, 56, 72, 72 });
    alert->view()->addSubview(picture);
    std::vector<std::string> chosen;
    auto record = [&](const std::shared_ptr<UIAlertAction>& a) { chosen.push_back(*a->title()); };
    alert->addAction(UIAlertAction::make("Add", UIAlertAction::Style::defaultStyle, record));
    alert->addAction(UIAlertAction::make("Cancel", UIAlertAction::Style::cancel, record));
    vc->present(alert, true);
    driver.advance(0.3);
    expectLaidOutInside(*alert);

    // A field added while it is on show: the card grows, the field sits in its box with the text inset.
    const double before = alert->view()->frame().height();
    alert->addTextField({});
    driver.settle();
    // The card grew taller once the field was added while the alert was already on show.
    EXPECT_GT(alert->view()->frame().height(), before);
    expectLaidOutInside(*alert);
    auto field = alert->textFields().front();
    auto box = field->superview();
    ASSERT_TRUE(box && box->superview() == alert->view());
    EXPECT_GT(box->layer()->borderWidth(), 0);
    // These margins, 8 from the card's edges and 4 inside the box, are the least the test accepts.
    EXPECT_GE(box->frame().minX(), 8) << "margin from the card's edge";
    EXPECT_LE(box->frame().maxX(), alert->view()->bounds().width() - 8);
    EXPECT_GE(field->frame().minX(), 4) << "the text is inset inside its box";
    EXPECT_LE(field->frame().maxX(), box->bounds().width() - 4);

    ASSERT_TRUE(driver.tapAlertAction("Add")) << driver.lastError();
    driver.advance(0.3);
    EXPECT_EQ(chosen, std::vector<std::string> { "Add" });
}

TEST_F(AppLevel, ADisabledActionLooksDisabledAndEscapeChoosesTheCancelAction)
{
    auto vc = screenFor("Host");
    auto driver = UIDriver::showing(vc);
    std::vector<std::string> chosen;
    auto record = [&](const std::shared_ptr<UIAlertAction>& a) { chosen.push_back(*a->title()); };
    auto alert = UIAlertController::make("Name", std::nullopt, UIAlertController::Style::alert);
    auto create = UIAlertAction::make("Create", UIAlertAction::Style::defaultStyle, record);
    create->setEnabled(false);
    alert->addAction(create);
    alert->addAction(UIAlertAction::make("Cancel", UIAlertAction::Style::cancel, record));
    vc->present(alert, true);
    driver.advance(0.3);

    auto button = alert->buttonFor(*create);
    // The cancel button's colour serves as the colour of an enabled action.
    const auto cancelColour = alert->buttonFor(*alert->cancelAction())->titleLabel()->textColor();
    EXPECT_NE(button->titleLabel()->textColor(), cancelColour) << "a disabled action is greyed";
    create->setEnabled(true);
    // The colour follows setEnabled on the button already on show, with no new layout in between.
    EXPECT_EQ(button->titleLabel()->textColor(), cancelColour) << "an enabled one looks like the others";

    // Escape chooses the alert's cancel action, whose handler runs once the clock passes the
    // dismissal.
    ASSERT_TRUE(driver.pressEscape()) << driver.lastError();
    driver.advance(0.3);
    EXPECT_EQ(chosen, std::vector<std::string> { "Cancel" });
    EXPECT_FALSE(driver.alert());

    // Without a cancel action Escape leaves the alert alone.
    auto sheet = UIAlertController::make("Pick", std::nullopt, UIAlertController::Style::actionSheet);
    sheet->addAction(UIAlertAction::make("One", UIAlertAction::Style::defaultStyle, record));
    vc->present(sheet, true);
    driver.advance(0.3);
    EXPECT_FALSE(driver.pressEscape());
    // After the failed Escape, the sheet is still the one presented.
    EXPECT_EQ(driver.alert(), sheet);
}

TEST_F(AppLevel, AnAlertRaisedWhileAnotherIsOnShowWaitsForItInTheOrderRaised)
{
    auto vc = screenFor("Host");
    auto driver = UIDriver::showing(vc);
    std::vector<std::string> chosen;
    auto raise = [&](const std::string& title) {
        auto alert = UIAlertController::make(title, std::nullopt, UIAlertController::Style::alert);
        alert->addAction(UIAlertAction::make(
            "OK", UIAlertAction::Style::cancel, [&chosen, title](const auto&) { chosen.push_back(title); }));
        vc->present(alert, true);
    };
    raise("First");
    raise("Second");
    raise("Third");
    for (const std::string title : { "First", "Second", "Third" }) {
        // Each turn moves the clock 0.6 s before looking, then taps OK on the card on show, which
        // lets the next queued card come up.
        driver.advance(0.6);
        ASSERT_TRUE(driver.alert()) << "waiting for " << title;
        EXPECT_EQ(driver.alert()->alertTitle(), title);
        // Counting the shown OK buttons proves that only one card is on screen while the others
        // wait.
        EXPECT_EQ(
            driver
                .views([](const UIView& v) { return dynamic_cast<const UIButton*>(&v) && v.visibleText() == "OK"; },
                    UIDriver::Visibility::shown)
                .size(),
            1u)
            << "one card on show at a time";
        ASSERT_TRUE(driver.tapAlertAction("OK")) << driver.lastError();
    }
    driver.advance(0.3);
    EXPECT_FALSE(driver.alert());
    EXPECT_EQ(chosen, (std::vector<std::string> { "First", "Second", "Third" }));
}

TEST_F(AppLevel, LaunchShowsTheInitialSceneAndBecomesActiveOnTheNextTurn)
{
    // Adds the fixture folder as a scene resource root, so launch can find the storyboard named
    // Sample. The storyboard named NoSuchStoryboard is not found.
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
        // The window is handed to the delegate before the launch callback runs, as the first
        // recorded event shows.
        void setWindow(std::shared_ptr<UIWindow> window) override { kept = std::move(window); }
    };
    auto delegate = std::make_shared<Delegate>();
    int heard = 0;
    int owner = 0;
    // The address of owner serves only as the observer's identity, so it can be removed later.
    NotificationCenter::defaultCenter().addObserver(&owner, "BecomeAppActive", [&](const Notification&) { ++heard; });
    appearanceLog().clear();
    ASSERT_TRUE(UIApplication::shared().launch(delegate, "Sample"));
    EXPECT_EQ(delegate->events, (std::vector<std::string> { "launched, window set" }));
    EXPECT_EQ(appearanceLog(), (std::vector<std::string> { "vc.didLoad", "vc.willAppear", "vc.didAppear" }));
    EXPECT_EQ(UIApplication::shared().keyWindow(), delegate->kept);
    // Straight after launch the app is still inactive. Becoming active waits for the main loop, so
    // runUntilIdle brings both the active event and its notification.
    EXPECT_EQ(UIApplication::shared().applicationState(), UIApplication::State::inactive);
    loop.runUntilIdle();
    EXPECT_EQ(delegate->events.back(), "active");
    EXPECT_EQ(heard, 1);
    NotificationCenter::defaultCenter().removeObserver(&owner);
    // With the observer removed, a new post no longer reaches it, so heard stays at 1.
    NotificationCenter::defaultCenter().post("BecomeAppActive");
    EXPECT_EQ(heard, 1);
    // Launch fails for a storyboard that none of the roots holds.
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
    // The service records the URL at once, but the completion is queued on the main loop, so
    // results stay empty until the loop runs. The result is true even though canOpenURL refuses
    // this scheme.
    app.openURL(*URL::fromString("mailto:support@example.org"), {}, [&](bool ok) { results.push_back(ok); });
    EXPECT_EQ(recorder->opened, (std::vector<std::string> { "mailto:support@example.org" }));
    EXPECT_TRUE(results.empty());
    loop.runUntilIdle();
    EXPECT_EQ(results, std::vector<bool> { true });
    app.setIdleTimerDisabled(true);
    EXPECT_TRUE(app.isIdleTimerDisabled());
}

// A navigation controller whose preferred status bar style a test can set directly.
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
    // Changing the preferred style alone does not change the app's style. It changes only after
    // the navigation controller asks for a refresh, and then the value comes from that controller
    // even though the tab controller is the shown root.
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
    // Hiding the bottom bar takes the tab bar out of the view tree altogether, and choosing a tab
    // then fails.
    EXPECT_EQ(tabs->tabBar()->superview(), nullptr) << "the bar is still drawn";
    EXPECT_FALSE(driver.selectTab(tabs, 0));
    nav->popViewController(false);
    EXPECT_EQ(tabs->tabBar()->superview(), tabs->view());
    // Popping restores the bar as the last subview of the tab controller's view, which is the
    // frontmost one.
    EXPECT_EQ(tabs->view()->subviews().back(), tabs->tabBar()) << "the bar comes back above the screen";
    tabs->tabBar()->setHidden(true);
    // Hiding the bar itself also counts as being off screen.
    EXPECT_FALSE(tabs->isTabBarOnScreen());
}

TEST_F(AppLevel, ScreenSizeIsASettingAndImagesDecodeFromEveryFormatAndEncodeToJPEG)
{
    Settings::shared().set("screenWidth", 390);
    // With the width set to 390 the bounds are 390 by 812. Once the setting is removed, the width
    // falls back to 375.
    EXPECT_EQ(UIScreen::main().bounds(), (CGRect { 0, 0, 390, 812 }));
    Settings::shared().remove("screenWidth");
    EXPECT_EQ(UIScreen::main().bounds().width(), 375);

    // An 8 by 6 image of one colour whose first pixel byte is 200.
    auto source = UIImage::filled(8, 6, 200, 10, 10);
    auto png = source->pngData();
    ASSERT_TRUE(png);
    auto fromPng = UIImage::fromData(*png);
    ASSERT_TRUE(fromPng);
    // PNG loses nothing, so the decoded pixels match exactly.
    EXPECT_EQ(fromPng->pixels(), source->pixels());

    auto small = source->jpegData(0.3), large = source->jpegData(1.0);
    ASSERT_TRUE(small && large);
    auto fromJpeg = UIImage::fromData(*small);
    ASSERT_TRUE(fromJpeg);
    EXPECT_EQ(fromJpeg->size(), (CGSize { 8, 6 }));
    // JPEG is lossy, so only the size and the first byte, within 12 of 200, are checked.
    EXPECT_NEAR(fromJpeg->pixels()[0], 200, 12);

    std::uint8_t* webp = nullptr;
    // The row stride is 8 pixels of 4 RGBA bytes each. libwebp allocates the output, which is
    // copied into Data and then freed with WebPFree.
    std::size_t webpSize = WebPEncodeLosslessRGBA(source->pixels().data(), 8, 6, 8 * 4, &webp);
    ASSERT_GT(webpSize, 0u);
    Data webpBytes(webp, webp + webpSize);
    WebPFree(webp);
    auto fromWebp = UIImage::fromData(webpBytes);
    ASSERT_TRUE(fromWebp);
    EXPECT_EQ(fromWebp->pixels(), source->pixels());

    // Empty data, plain text, and a PNG cut down to its first 20 bytes must all fail to decode.
    for (const Data& junk : { Data {}, dataFromString("not an image"), Data(png->begin(), png->begin() + 20) })
        EXPECT_FALSE(UIImage::fromData(junk));
    // A name that steps up to a parent folder finds no image.
    EXPECT_FALSE(UIImage::named("../settings"));
    EXPECT_EQ(source->withRenderingMode(UIImage::RenderingMode::alwaysOriginal)->renderingMode(),
        UIImage::RenderingMode::alwaysOriginal);
}

} // namespace
