/*
 * Tests the tab frame loaded from a storyboard and the rule that shows or hides a tab bar for the
 * screen about to appear. The TabFrame fixture loads a storyboard, instantiates the
 * ZPTabBarController scene and drives it through UIDriver until layout settles. Its destructor
 * clears the shared application and the tab bar item appearance, because the frame writes to both
 * and later tests read them from scratch. The TabBarVisibility fixture puts a TabViewController at
 * the root of a navigation stack inside a plain UITabBarController. Each push there runs the clock
 * past the transition, so the bar state read afterwards belongs to the new top screen.
 */
#include "app/AppClasses.h"
#include "app/TabViewController.h"
#include "app/ZPNavigationController.h"
#include "app/ZPTabBarController.h"
#include "platform/ui/SceneResources.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIDriver.h"
#include "platform/ui/UIStoryboard.h"
#include "platform/ui/UITabBarItem.h"
#include "platform/ui/UIWindow.h"
#include "screens/collections/CollectionsVC.h"
#include "screens/find/FindVC.h"
#include "screens/histories/HistoryVC.h"
#include "tests/support/ConsoleCapture.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/TestLoop.h"
#include "uikit/Colors.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace platform;

// A screen whose class name merely contains the name of a top-level screen.
class MyFindVC : public UIViewController { };

namespace {

class TabFrame : public testing::Test {
protected:
    // Runs before any test body, so every storyboard loaded by makeFrame is loaded after it.
    TabFrame() { linkAppClasses(); }
    ~TabFrame() override
    {
        // The frame sets the status bar style and the item title attributes process-wide; without
        // these resets the next test would start from this one's styling.
        UIApplication::shared().reset();
        UITabBarItem::appearance().reset();
    }

    std::shared_ptr<ZPTabBarController> makeFrame(const std::string& storyboard = "Main")
    {
        auto board = UIStoryboard::load(storyboard);
        EXPECT_TRUE(board);
        // EXPECT rather than ASSERT, because gtest's fatal assertions only work in functions
        // returning void; a failed load returns nullptr, which the caller's ASSERT_TRUE then stops
        // on.
        return board ? board.value()->instantiate<ZPTabBarController>("ZPTabBarController") : nullptr;
    }

    TestLoop loop;
};

TEST_F(TabFrame, holdsTheThreeTabsInOrderWithUntitledUntintedItemsAndHiddenBars)
{
    auto frame = makeFrame();
    ASSERT_TRUE(frame);
    auto driver = UIDriver::showing(frame);
    // Lets the frame finish appearing, so the status bar style and the loaded containers are in
    // their shown state before inspection.
    driver.settle();
    struct Tab {
        std::string screen, image, selectedImage;
    };
    const Tab expected[] = {
        { "FindVC", "tabbar-home-unselected", "tabbar-home-selected" },
        { "CollectionsVC", "tabbar-collections-unselected", "tabbar-collections-selected" },
        { "HistoryVC", "tabbar-history-unselected", "tabbar-history-selected" },
    };
    const auto& tabs = frame->viewControllers();
    // Asserted before the loop, because the loop indexes the three-entry expected table by the tab
    // index.
    ASSERT_EQ(tabs.size(), 3u);
    for (std::size_t i = 0; i < tabs.size(); ++i) {
        SCOPED_TRACE(expected[i].screen);
        auto container = std::dynamic_pointer_cast<ZPNavigationController>(tabs[i]);
        ASSERT_TRUE(container);
        ASSERT_EQ(container->viewControllers().size(), 1u);
        EXPECT_EQ(container->viewControllers().front()->className(), expected[i].screen);
        EXPECT_TRUE(std::dynamic_pointer_cast<BaseVC>(container->viewControllers().front()));
        // Every item carries no title, so the tab bar shows images only.
        EXPECT_EQ(container->tabBarItem()->title(), "");
        auto image = container->tabBarItem()->image();
        auto selected = container->tabBarItem()->selectedImage();
        ASSERT_TRUE(image && selected);
        EXPECT_EQ(image->assetName(), expected[i].image);
        EXPECT_EQ(selected->assetName(), expected[i].selectedImage);
        EXPECT_EQ(image->renderingMode(), UIImage::RenderingMode::alwaysOriginal);
        EXPECT_EQ(selected->renderingMode(), UIImage::RenderingMode::alwaysOriginal);
        EXPECT_EQ(container->preferredStatusBarStyle(), UIStatusBarStyle::lightContent);
        // Every container hides its bar from its first display on, also those not yet shown.
        container->loadViewIfNeeded();
        EXPECT_TRUE(container->isNavigationBarHidden());
    }
    // Once the frame is shown, the shared status bar style follows the light style its containers
    // prefer.
    EXPECT_EQ(UIApplication::shared().statusBarStyle(), UIStatusBarStyle::lightContent);
}

TEST_F(TabFrame, stylesTheTabBarAfterEveryLayoutPassAndTheItemTitlesForAllItems)
{
    auto frame = makeFrame();
    auto driver = UIDriver::showing(frame);
    driver.settle();
    auto bar = frame->tabBar();
    auto expectStyled = [&] {
        EXPECT_EQ(bar->itemPositioning(), UITabBar::ItemPositioning::centered);
        EXPECT_EQ(bar->layer()->borderWidth(), 1);
        EXPECT_EQ(bar->layer()->borderColor(), UIColor::rgb255(239, 239, 239));
    };
    expectStyled();
    // A size change (a rotation) lays out again, and the style comes back with it.
    bar->layer()->setBorderWidth(0);
    bar->setItemPositioning(UITabBar::ItemPositioning::fill);
    driver.window()->setFrame({ 0, 0, 812, 375 });
    driver.settle();
    expectStyled();

    auto normal = UITabBarItem::appearance().titleTextAttributes(UIControlState::normal);
    auto selected = UITabBarItem::appearance().titleTextAttributes(UIControlState::selected);
    ASSERT_TRUE(normal && selected);
    // Both states must use the same 14-point bold rounded font; only the colours checked below
    // differ between them.
    for (auto* attributes : { &*normal, &*selected }) {
        ASSERT_TRUE(attributes->font);
        EXPECT_EQ(attributes->font->pointSize(), 14);
        EXPECT_EQ(attributes->font->weight(), UIFont::Weight::bold);
        EXPECT_EQ(attributes->font->design(), UIFont::Design::rounded);
    }
    EXPECT_EQ(normal->foregroundColor, Colors::PrimaryGray());
    EXPECT_EQ(selected->foregroundColor, Colors::PrimaryDark());
    // The third tab's own item hands back the appearance proxy's selected attributes, so the title
    // style reaches every item and not only the first.
    EXPECT_EQ(frame->viewControllers()[2]->tabBarItem()->titleTextAttributes(UIControlState::selected), selected);
}

TEST_F(TabFrame, aTabWhoseSceneIsMissingIsLeftOut)
{
    // Builds a storyboard in a scratch folder whose scene folder holds only the find and
    // collections scenes, with no history scene.
    ScratchFolder resources;
    const auto scenes = resources / "storyboards" / "FrameWithoutHistory";
    std::filesystem::create_directories(scenes);
    std::ofstream(resources / "storyboards" / "FrameWithoutHistory.json") << R"({
        "scenes": { "ZPTabBarController": {} } })";
    // The two screens that are there come with their real scenes (their outlets must be connected).
    const std::filesystem::path shipped = std::filesystem::path(QUORVI_RESOURCES_DIR) / "storyboards" / "Main";
    for (const char* scene : { "FindVC.json", "CollectionsVC.json" })
        std::filesystem::copy_file(shipped / scene, scenes / scene);
    // The scratch root is dropped straight after the load, before any assertion can stop the test,
    // so no other test finds this storyboard.
    SceneResources::addRoot(resources.path());
    ConsoleCapture console;
    auto frame = makeFrame("FrameWithoutHistory");
    SceneResources::resetRoots();
    ASSERT_TRUE(frame);
    frame->loadViewIfNeeded();
    // Two tabs, not three: the tab whose scene file is absent is dropped, and the rest of the
    // frame still builds.
    ASSERT_EQ(frame->viewControllers().size(), 2u);
    EXPECT_EQ(frame->tabBar()->items().size(), 2u);
}

// Uses a plain UITabBarController, so only the TabViewController and the screens pushed over it
// decide whether the bar is hidden.
class TabBarVisibility : public testing::Test {
protected:
    TabBarVisibility()
    {
        linkAppClasses();
        tabs = std::make_shared<UITabBarController>();
        tabScreen = std::make_shared<TabViewController>();
        navigation = UINavigationController::withRoot(tabScreen);
        tabs->setViewControllers({ navigation }, false);
        // Held through a pointer so it can be created in the constructor body, once the controller
        // it shows exists.
        driver = std::make_unique<UIDriver>(UIDriver::showing(tabs));
        driver->settle();
    }
    ~TabBarVisibility() override { UIApplication::shared().reset(); }

    void push(const std::shared_ptr<UIViewController>& screen)
    {
        navigation->pushViewController(screen, true);
        // Runs the clock past the animated push, so the bar state reflects the screen that has
        // finished arriving.
        driver->advance(UINavigationController::transitionDuration);
    }
    bool barHidden() { return tabs->tabBar()->isHidden(); }

    TestLoop loop;
    std::shared_ptr<UITabBarController> tabs;
    std::shared_ptr<TabViewController> tabScreen;
    std::shared_ptr<UINavigationController> navigation;
    std::unique_ptr<UIDriver> driver;
};

TEST_F(TabBarVisibility, followsTheClassNameOfTheScreenAboutToShow)
{
    EXPECT_FALSE(barHidden());
    {
        ConsoleCapture console;
        push(std::make_shared<HistoryVC>());
        EXPECT_TRUE(barHidden());
        // The frame prints the class name twice; the screen itself may print what its stored list said.
        auto lines = console.lines();
        // Drops a message the history screen may print about its stored list, so only the frame's
        // own output is compared.
        std::erase_if(lines, [](const std::string& line) { return line == "No data object found for the given key"; });
        EXPECT_EQ(lines, (std::vector<std::string> { "HistoryVC", "HistoryVC" }));
    }
    push(std::make_shared<FindVC>());
    EXPECT_FALSE(barHidden());
    // The class name only contains FindVC, yet the bar is hidden, so only the exact name counts as
    // a top-level screen.
    push(std::make_shared<MyFindVC>());
    EXPECT_TRUE(barHidden());
    push(std::make_shared<CollectionsVC>());
    EXPECT_FALSE(barHidden());
}

TEST_F(TabBarVisibility, anAbandonedBackSwipeLeavesTheBarHiddenAndACompletedOneShowsIt)
{
    push(std::make_shared<HistoryVC>());
    ASSERT_TRUE(barHidden());
    // The false argument abandons the swipe half-way; on failure lastError says why the gesture
    // could not run.
    ASSERT_TRUE(driver->swipeBack(navigation, false)) << driver->lastError();
    EXPECT_TRUE(barHidden());
    ASSERT_TRUE(driver->swipeBack(navigation, true)) << driver->lastError();
    EXPECT_FALSE(barHidden());
    // The completed swipe popped the history screen, leaving the tab screen on top with its bar
    // shown.
    EXPECT_EQ(navigation->topViewController(), tabScreen);
}

} // namespace
