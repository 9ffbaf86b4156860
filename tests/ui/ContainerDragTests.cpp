// A person's drags that the containers take: the back swipe from the left edge and the pull on a sheet.
// The screens follow the finger; the release decides, by distance and speed, whether they go or come back.
#include "tests/support/TestLoop.h"
#include "tests/ui/TestScreens.h"

#include "platform/ui/ContainerDrag.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIDriver.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UITabBarController.h"
#include "platform/ui/UIViewAnimation.h"
#include "platform/ui/UIWindow.h"

#include <gtest/gtest.h>

using namespace platform;
using Log = std::vector<std::string>;

namespace {

// Returns a recording screen whose name prefixes its log entries.
std::shared_ptr<RecordingVC> screen(const std::string& name) { return screenFor(name); }

// Returns the appearance entries gathered so far; the tests rely on it emptying the log.
Log take() { return takeAppearanceLog(); }

// Where `view` shows now, in the window's points.
CGRect shownFrame(const UIView& view)
{
    // Prefers the in-flight presentation value of an animation and falls back to the view's own
    // state, so a dragged view reports where it shows rather than its model frame.
    return UIViewAnimation::presentation(view).value_or(UIViewPresentation::of(view)).frame();
}

// A release: the finger's way as distances from where it pressed, each leg taking `seconds`.
struct Release {
    // Label handed to SCOPED_TRACE, so a failing case names its release.
    const char* name;
    std::vector<double> legs; // as parts of the width (back swipe) or of the sheet's height (pull)
    // Duration of each leg.
    double seconds;
    // Whether the release should complete the swipe or dismissal rather than give it up.
    bool goes;
};

class ContainerDragTest : public ::testing::Test {
protected:
    // The log outlives each fixture, so earlier entries are cleared first.
    void SetUp() override { appearanceLog().clear(); }
    void TearDown() override { UIApplication::shared().reset(); }
    TestLoop loop;
};

TEST_F(ContainerDragTest, theBackSwipeMovesBothScreensWithTheFinger)
{
    auto a = screen("A"), b = screen("B");
    auto nav = UINavigationController::withRoot(a);
    auto driver = UIDriver::showing(nav);
    nav->pushViewController(b, false);
    driver.settle();
    take();

    // The press at x = 4 is at the left edge, and the move to x = 20 starts the drag; the
    // will-callbacks already run when it begins.
    auto drag = ContainerDrag::begin(*driver.window(), { 4, 400 }, { 20, 400 });
    ASSERT_TRUE(drag);
    EXPECT_EQ(take(), (Log { "B.willDisappear", "A.willAppear" }));
    drag->move({ 154, 400 });
    EXPECT_DOUBLE_EQ(shownFrame(*b->view()).minX(), 150);
    // A trails at a third of the width: with a 375-point screen and B at 150, A sits at -125 times
    // (1 - 0.4) = -75.
    EXPECT_DOUBLE_EQ(shownFrame(*a->view()).minX(), -(375.0 / 3) * (1 - 150.0 / 375));
    EXPECT_EQ(b->view()->frame().minX(), 0) << "only what shows moves";
    // 300 points is 0.8 of the 375-point width.
    drag->move({ 304, 400 });
    EXPECT_DOUBLE_EQ(shownFrame(*b->view()).minX(), 300);
    drag->end({ 304, 400 });
    EXPECT_TRUE(nav->isTransitioning()) << "the screens slide the rest of the way";
    // The slide-out is waited for rather than timed.
    ASSERT_TRUE(driver.runUntil([&] { return !nav->isTransitioning(); }));
    EXPECT_EQ(nav->topViewController(), a);
    EXPECT_EQ(shownFrame(*a->view()).minX(), 0);
}

TEST_F(ContainerDragTest, theBackSwipeCompletesPastHalfTheWidthOrOnAFlickAndIsGivenUpOtherwise)
{
    // Each leg is a fraction of the 375-point width measured from the press at x = 4, so 0.7 gives
    // x = 4 + 262.5 = 266.5. The last two cases go past half and then back, and both are given up,
    // so the release weighs the final movement rather than the farthest point reached.
    const Release releases[] = {
        { "past half, slowly", { 0.7 }, 1.0, true },
        { "a quick flick", { 0.25 }, 0.05, true },
        { "short of half, slowly", { 0.4 }, 1.0, false },
        { "out past half and back", { 0.8, 0.4 }, 0.3, false },
        { "past half, turning back quickly", { 0.8, 0.6 }, 0.1, false },
    };
    for (const auto& release : releases) {
        SCOPED_TRACE(release.name);
        auto a = screen("A"), b = screen("B");
        auto nav = UINavigationController::withRoot(a);
        auto driver = UIDriver::showing(nav);
        nav->pushViewController(b, false);
        driver.settle();
        take();
        std::vector<CGPoint> through;
        for (double leg : release.legs)
            through.push_back({ 4 + leg * 375, 400 });
        // The driver presses at the start, passes through each point and releases.
        ASSERT_TRUE(driver.dragThroughContainer({ 4, 400 }, through, release.seconds)) << driver.lastError();
        ASSERT_TRUE(driver.runUntil([&] { return !nav->isTransitioning(); }));
        EXPECT_EQ(nav->topViewController(), release.goes ? a : b);
        // A given-up swipe replays the appearance the other way, so B hears willAppear and
        // didAppear again.
        const Log expected = release.goes ? Log { "B.willDisappear", "A.willAppear", "B.didDisappear", "A.didAppear" }
                                          : Log { "B.willDisappear", "A.willAppear", "A.willDisappear", "B.willAppear",
                                                "A.didDisappear", "B.didAppear" };
        EXPECT_EQ(take(), expected);
        // Resets between cases so each one starts with a new window.
        UIApplication::shared().reset();
    }
}

TEST_F(ContainerDragTest, aSheetFollowsThePullAndClosesPastTheThresholdOrSpringsBack)
{
    // Legs here are fractions of the sheet's height below the grabber.
    const Release releases[] = {
        { "half its height, slowly", { 0.5 }, 2.0, true },
        { "a short quick flick", { 0.08 }, 0.05, true },
        { "a short slow pull", { 0.08 }, 1.0, false },
        { "down past the threshold and back up", { 0.5, 0.05 }, 0.3, false },
    };
    for (const auto& release : releases) {
        SCOPED_TRACE(release.name);
        auto a = screen("A"), sheet = screen("Sheet");
        auto driver = UIDriver::showing(a);
        a->present(sheet, true);
        driver.advance(0.3);
        take();
        const CGRect home = sheet->view()->frame();
        EXPECT_GT(home.minY(), 0) << "the screen beneath shows above the sheet";
        // Eight points below the sheet's top edge, where a pull begins.
        const CGPoint grabber { home.midX(), home.minY() + 8 };

        // While pulled, the sheet is where the finger has it and is on its way out.
        auto drag = ContainerDrag::begin(*driver.window(), grabber, { grabber.x, grabber.y + 10 });
        ASSERT_TRUE(drag);
        drag->move({ grabber.x, grabber.y + 100 });
        // After a 100-point pull the sheet shows 100 points below home.
        EXPECT_DOUBLE_EQ(shownFrame(*sheet->view()).minY(), home.minY() + 100);
        // The sheet starts disappearing as soon as it moves.
        EXPECT_EQ(take(), Log { "Sheet.willDisappear" });
        drag.reset(); // let go where it started: given up
        // Waits until the sheet springs back and is visible again, then discards its entries.
        ASSERT_TRUE(driver.runUntil([&] { return sheet->isVisible(); }));
        take();

        std::vector<CGPoint> through;
        for (double leg : release.legs)
            through.push_back({ grabber.x, grabber.y + leg * home.height() });
        ASSERT_TRUE(driver.dragThroughContainer(grabber, through, release.seconds)) << driver.lastError();
        // Waits for the dismissal to end and for at least two entries; the extra 0.5 seconds lets
        // a spring-back finish.
        ASSERT_TRUE(driver.runUntil([&] { return !sheet->isBeingDismissed() && appearanceLog().size() >= 2; }));
        driver.advance(0.5);
        EXPECT_EQ(a->presentedViewController() == nullptr, release.goes);
        const Log expected = release.goes ? Log { "Sheet.willDisappear", "Sheet.didDisappear" }
                                          : Log { "Sheet.willDisappear", "Sheet.willAppear", "Sheet.didAppear" };
        EXPECT_EQ(take(), expected) << "the screen beneath a sheet hears nothing";
        // In both outcomes the shown frame ends back at home.
        EXPECT_EQ(shownFrame(*sheet->view()).minY(), home.minY());
        UIApplication::shared().reset();
    }
}

TEST_F(ContainerDragTest, theDriversPullAndEscapeCloseOnlyASheetThatAPersonMayClose)
{
    auto a = screen("A"), sheet = screen("Sheet");
    auto driver = UIDriver::showing(a);
    a->present(sheet, true);
    driver.advance(0.3);
    // false makes the driver pull short, so the sheet stays presented.
    ASSERT_TRUE(driver.swipeDownToDismiss(sheet, false)) << driver.lastError();
    EXPECT_EQ(a->presentedViewController(), sheet) << "a short pull springs back";
    EXPECT_TRUE(sheet->isVisible());

    // modalInPresentation blocks both the driver's pull and dismissInteractively; it is cleared
    // afterwards so later steps can close the sheet.
    sheet->setModalInPresentation(true);
    EXPECT_FALSE(driver.swipeDownToDismiss(sheet));
    EXPECT_FALSE(sheet->dismissInteractively());
    sheet->setModalInPresentation(false);

    // Something shown over the sheet keeps it in place.
    auto over = screen("Over");
    over->setModalPresentationStyle(UIModalPresentationStyle::overFullScreen);
    sheet->present(over, false);
    EXPECT_FALSE(sheet->dismissInteractively());
    over->dismiss(false);

    // With nothing over it and not modal, the sheet closes; 0.3 seconds lets the dismissal finish.
    EXPECT_TRUE(sheet->dismissInteractively());
    driver.advance(0.3);
    EXPECT_FALSE(a->presentedViewController());
}

TEST_F(ContainerDragTest, tappingTheSelectedTabAgainTakesItsStackBackToTheFirstScreen)
{
    auto first = screen("First"), second = screen("Second"), third = screen("Third");
    auto navigation = UINavigationController::withRoot(first);
    auto tabs = std::make_shared<UITabBarController>();
    tabs->setViewControllers({ navigation, screen("Other") }, false);
    auto driver = UIDriver::showing(tabs);
    navigation->pushViewController(second, false);
    navigation->pushViewController(third, false);
    driver.settle();
    // The first tab is already selected and holds three screens, so tapping it again pops to the
    // root with animation.
    ASSERT_TRUE(driver.selectTab(tabs, 0)) << driver.lastError();
    EXPECT_TRUE(navigation->isTransitioning()) << "animated";
    // Advancing by the container's own transition duration ends the pop.
    driver.advance(UINavigationController::transitionDuration);
    EXPECT_EQ(navigation->viewControllers(), (std::vector<std::shared_ptr<UIViewController>> { first }));
    ASSERT_TRUE(driver.selectTab(tabs, 0)) << driver.lastError();
    EXPECT_FALSE(navigation->isTransitioning()) << "on the first screen a tap changes nothing";
}

} // namespace
