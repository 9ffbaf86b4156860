/*
 * Tests that drive view controllers through a navigation stack, modal presentations, tab switches
 * and window root changes, and check the exact order in which appearance callbacks reach a shared
 * log. Each screen from screenFor writes entries such as didLoad, willAppear and didDisappear,
 * prefixed by its name. take() returns the entries so far, and the tests rely on it emptying the
 * log, so each expectation sees only what happened since the previous take. UIDriver shows a
 * controller in a window and advances animation time, so a test can separate what fires when a
 * transition starts from what waits for its end. Weak pointers check that controllers and views
 * are freed once the app is reset.
 */
#include "tests/support/TestLoop.h"
#include "tests/ui/TestScreens.h"

#include "platform/ui/UIApplication.h"
#include "platform/ui/UIDriver.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UITabBarController.h"
#include "platform/ui/UIWindow.h"

#include <gtest/gtest.h>

using namespace platform;
using Log = std::vector<std::string>;

namespace {

// Returns a recording screen whose name prefixes every entry it writes, so screen("A") produces
// entries such as "A.didLoad".
std::shared_ptr<RecordingVC> screen(const std::string& name) { return screenFor(name); }

// A bare call to take() is used to throw away the entries from setup, so the next expectation
// starts from an empty log.
Log take() { return takeAppearanceLog(); }

class AppearanceOrder : public ::testing::Test {
protected:
    // The log outlives each fixture, so entries left by an earlier test are cleared first.
    void SetUp() override { appearanceLog().clear(); }
    // Resetting the shared application after each test drops its windows, so controllers from one
    // test do not stay alive into the next.
    void TearDown() override { UIApplication::shared().reset(); }
    // Held for the whole test; the freeing test advances it directly to let pending timers run.
    TestLoop loop;
};

TEST_F(AppearanceOrder, PushAndPopRunTheCallbacksInOrderAndFinishWithTheAnimation)
{
    auto a = screen("A"), b = screen("B");
    auto nav = UINavigationController::withRoot(a);
    auto driver = UIDriver::showing(nav);
    // Showing the root loads it and runs its whole appearance at once, with no animation to wait
    // for.
    EXPECT_EQ(take(), (Log { "A.didLoad", "A.willAppear", "A.didAppear" }));

    nav->pushViewController(b, true);
    // An animated push runs only the will-callbacks at once: B loads first, then the covered
    // screen's willDisappear comes before B's willAppear.
    EXPECT_EQ(take(), (Log { "B.didLoad", "A.willDisappear", "B.willAppear" }));
    // The stack already has B on top while the slide is still running.
    EXPECT_EQ(nav->topViewController(), b);
    // 0.34 seconds is just short of the transition, so nothing completes; the extra 0.02 crosses
    // its end, which lies between 0.34 and 0.36 seconds.
    driver.advance(0.34);
    EXPECT_TRUE(take().empty());
    driver.advance(0.02);
    EXPECT_EQ(take(), (Log { "A.didDisappear", "B.didAppear" }));
    EXPECT_FALSE(a->view()->window()) << "the covered screen's view leaves the window";

    nav->popViewController(true);
    EXPECT_EQ(take(), (Log { "B.willDisappear", "A.willAppear" }));
    driver.advance(0.35);
    EXPECT_EQ(take(), (Log { "B.didDisappear", "A.didAppear" }));
    EXPECT_EQ(nav->viewControllers().size(), 1u);
    // The pop detaches B from the container and leaves A as the only controller.
    EXPECT_FALSE(b->parent());

    // B's view is already loaded, so no didLoad appears, and without animation all four callbacks
    // fire before the call returns.
    nav->pushViewController(b, false);
    EXPECT_EQ(take(), (Log { "A.willDisappear", "B.willAppear", "A.didDisappear", "B.didAppear" }));
}

TEST_F(AppearanceOrder, APushDuringAnAnimatedPushFinishesTheFirstOne)
{
    auto a = screen("A"), b = screen("B"), c = screen("C");
    auto nav = UINavigationController::withRoot(a);
    auto driver = UIDriver::showing(nav);
    take();
    nav->pushViewController(b, true);
    // The second push arrives while the first still animates; the log shows the first one finished
    // (A.didDisappear, B.didAppear) before C loads, so only one slide is left to wait for.
    nav->pushViewController(c, true);
    EXPECT_EQ(take(),
        (Log { "B.didLoad", "A.willDisappear", "B.willAppear", "A.didDisappear", "B.didAppear", "C.didLoad",
            "B.willDisappear", "C.willAppear" }));
    driver.advance(0.35);
    EXPECT_EQ(take(), (Log { "B.didDisappear", "C.didAppear" }));
}

TEST_F(AppearanceOrder, FullScreenPresentationCoversTheScreenAndSheetsDoNot)
{
    auto a = screen("A"), full = screen("Full"), sheet = screen("Sheet");
    auto nav = UINavigationController::withRoot(a);
    auto driver = UIDriver::showing(nav);
    take();

    full->setModalPresentationStyle(UIModalPresentationStyle::fullScreen);
    int presented = 0;
    // The counter checks that the completion runs exactly once, and only after the 0.3 second
    // animation.
    a->present(full, true, [&] { ++presented; });
    EXPECT_EQ(take(), (Log { "Full.didLoad", "A.willDisappear", "Full.willAppear" }));
    // isBeingPresented holds while the presentation animates.
    EXPECT_TRUE(full->isBeingPresented());
    driver.advance(0.3);
    EXPECT_EQ(take(), (Log { "A.didDisappear", "Full.didAppear" }));
    EXPECT_EQ(presented, 1);
    EXPECT_EQ(a->presentedViewController(), full);
    EXPECT_EQ(full->presentingViewController(), a);

    int dismissed = 0;
    full->dismiss(true, [&] { ++dismissed; });
    // Dismissal reverses the roles: A's willAppear follows Full's willDisappear at once, and the
    // completion waits for the animation.
    EXPECT_EQ(take(), (Log { "Full.willDisappear", "A.willAppear" }));
    EXPECT_EQ(dismissed, 0);
    driver.advance(0.3);
    EXPECT_EQ(take(), (Log { "Full.didDisappear", "A.didAppear" }));
    EXPECT_EQ(dismissed, 1);
    EXPECT_FALSE(a->presentedViewController());

    // The default (sheet) leaves the presenting screen on show; without animation all happens at once.
    a->present(sheet, false);
    // A sheet leaves A in the window, so A hears no callbacks, and the driver now reports the
    // sheet as the top controller.
    EXPECT_EQ(take(), (Log { "Sheet.didLoad", "Sheet.willAppear", "Sheet.didAppear" }));
    EXPECT_EQ(driver.topController(), sheet);
    ASSERT_TRUE(driver.swipeDownToDismiss(sheet)) << driver.lastError();
    driver.advance(0.3);
    // Only the sheet's own disappear entries follow the pull; A, still on show beneath, hears
    // nothing.
    EXPECT_EQ(take(), (Log { "Sheet.willDisappear", "Sheet.didDisappear" }));
}

TEST_F(AppearanceOrder, PresentingTwiceOrFromAScreenOffTheWindowDoesNothing)
{
    auto a = screen("A"), first = screen("First"), second = screen("Second"), offWindow = screen("Off");
    auto driver = UIDriver::showing(a);
    a->present(first, false);
    bool completed = false;
    // A already presents First, so this second request is ignored and its completion never runs.
    a->present(second, false, [&] { completed = true; });
    // Off is in no window, so its request is ignored as well.
    offWindow->present(second, false, [&] { completed = true; });
    EXPECT_EQ(a->presentedViewController(), first);
    EXPECT_FALSE(second->presentingViewController());
    EXPECT_FALSE(completed);
    // Dismissing the presenter's presentation takes everything above it.
    first->present(second, false);
    take();
    a->dismiss(false);
    // Dismissing from A removes both presentations: the will-callbacks run from the top down, then
    // the did-callbacks in the same order; A hears nothing because it never left the screen.
    EXPECT_EQ(
        take(), (Log { "Second.willDisappear", "First.willDisappear", "Second.didDisappear", "First.didDisappear" }));
    EXPECT_FALSE(second->view()->window());
}

TEST_F(AppearanceOrder, TabSwitchAndNewRootMoveTheAppearanceBetweenScreens)
{
    auto t0 = screen("T0"), t1 = screen("T1");
    auto tabs = std::make_shared<UITabBarController>();
    // Each tab is a navigation stack; false sets them without animation.
    tabs->setViewControllers({ UINavigationController::withRoot(t0), UINavigationController::withRoot(t1) }, false);
    auto driver = UIDriver::showing(tabs);
    // Only the selected first tab loads; T1 waits until it is chosen.
    EXPECT_EQ(take(), (Log { "T0.didLoad", "T0.willAppear", "T0.didAppear" }));

    ASSERT_TRUE(driver.selectTab(tabs, 1)) << driver.lastError();
    // T1 loads during the switch, between T0's willDisappear and its own willAppear.
    EXPECT_EQ(take(), (Log { "T0.willDisappear", "T1.didLoad", "T1.willAppear", "T0.didDisappear", "T1.didAppear" }));
    EXPECT_EQ(tabs->tabBar()->selectedItem(), tabs->viewControllers()[1]->tabBarItem());

    auto next = screen("Next");
    // Replacing the window's root moves the appearance from the tab's visible screen to the new
    // root, in the same interleaved order as a tab switch.
    driver.window()->setRootViewController(next);
    EXPECT_EQ(
        take(), (Log { "T1.willDisappear", "Next.didLoad", "Next.willAppear", "T1.didDisappear", "Next.didAppear" }));
}

// Navigation delegate that records, for each screen about to show, whether a transition
// coordinator exists, and registers a completion that records whether the transition was
// cancelled.
class Coordinated : public UINavigationControllerDelegate {
public:
    std::vector<std::string> events;
    void navigationControllerWillShowViewController(
        UINavigationController& nav, const std::shared_ptr<UIViewController>& vc, bool) override
    {
        auto coordinator = nav.transitionCoordinator();
        // The cast assumes every shown screen is a RecordingVC; its name is written with
        // "coordinated" or "plain".
        events.push_back(std::dynamic_pointer_cast<RecordingVC>(vc)->name + (coordinator ? " coordinated" : " plain"));
        if (coordinator)
            coordinator->animateAlongsideTransition(nullptr, [this](const UIViewControllerTransitionContext& context) {
                events.push_back(context.isCancelled ? "cancelled" : "completed");
            });
    }
};

TEST_F(AppearanceOrder, NavigationDelegateHearsFirstAndAbandonedBackSwipeRestoresTheTopScreen)
{
    auto a = screen("A"), b = screen("B");
    auto nav = UINavigationController::withRoot(a);
    auto delegate = std::make_shared<Coordinated>();
    nav->setDelegate(delegate);
    auto driver = UIDriver::showing(nav);
    nav->pushViewController(b, true);
    driver.advance(0.35);
    // The delegate hears the push with a coordinator, and the completion fires once the 0.35
    // second slide ends.
    EXPECT_EQ(delegate->events, (std::vector<std::string> { "B coordinated", "completed" }));
    take();

    // false makes the driver abandon the back swipe: the pop starts (B.willDisappear,
    // A.willAppear) and then reverses, so B ends on top after fresh appear callbacks.
    ASSERT_TRUE(driver.swipeBack(nav, false)) << driver.lastError();
    EXPECT_EQ(take(),
        (Log {
            "B.willDisappear", "A.willAppear", "A.willDisappear", "B.willAppear", "A.didDisappear", "B.didAppear" }));
    EXPECT_EQ(delegate->events.back(), "cancelled");
    EXPECT_EQ(nav->topViewController(), b);

    // With the pop gesture recognizer disabled the driver's swipe fails; re-enabling it lets a
    // completed swipe pop to A.
    nav->interactivePopGestureRecognizer()->setEnabled(false);
    EXPECT_FALSE(driver.swipeBack(nav));
    nav->interactivePopGestureRecognizer()->setEnabled(true);
    ASSERT_TRUE(driver.swipeBack(nav, true));
    EXPECT_EQ(nav->topViewController(), a);
    EXPECT_EQ(take(), (Log { "B.willDisappear", "A.willAppear", "B.didDisappear", "A.didAppear" }));
}

TEST_F(AppearanceOrder, ControllersAndViewsAreFreedWhenTheWindowGoes)
{
    // Weak pointers watch these lifetimes without keeping anything alive.
    std::weak_ptr<UIViewController> weakA, weakB, weakSheet;
    std::weak_ptr<UIView> weakView;
    {
        auto a = screen("A"), b = screen("B"), sheet = screen("Sheet");
        weakA = a;
        weakB = b;
        weakSheet = sheet;
        weakView = b->view();
        auto nav = UINavigationController::withRoot(a);
        auto driver = UIDriver::showing(nav);
        nav->pushViewController(b, true);
        driver.advance(0.35);
        b->present(sheet, true);
        driver.advance(0.3);
        // Leaves a view animation running when everything is dropped, so freeing is checked with
        // work still pending.
        UIView::animate(0.2, [&] { b->view()->setAlpha(0.5); });
        nav->popViewController(false);
        // Together with the scope's end, this drops the last strong references held by the test.
        UIApplication::shared().reset();
    }
    // A second of loop time lets pending animation and presentation timers run out before the weak
    // pointers are checked.
    loop.advance(1.0);
    EXPECT_TRUE(weakA.expired());
    EXPECT_TRUE(weakB.expired());
    EXPECT_TRUE(weakSheet.expired());
    EXPECT_TRUE(weakView.expired());
}

// A container dropped while its push still animates goes at once, even if its timer never fires.
TEST_F(AppearanceOrder, AContainerDroppedMidPushIsFreed)
{
    std::weak_ptr<UINavigationController> weakNav;
    std::weak_ptr<UIViewController> weakB;
    {
        auto nav = UINavigationController::withRoot(screen("A"));
        auto driver = UIDriver::showing(nav);
        auto b = screen("B");
        nav->pushViewController(b, true);
        driver.settle();
        // settle() does not finish an animated push, so the container is still mid-transition when
        // it is dropped.
        ASSERT_TRUE(nav->isTransitioning());
        weakNav = nav;
        weakB = b;
        UIApplication::shared().reset();
    }
    // No loop time passes here: the container and B must be gone as soon as the scope ends.
    EXPECT_TRUE(weakNav.expired());
    EXPECT_TRUE(weakB.expired());
}

} // namespace
