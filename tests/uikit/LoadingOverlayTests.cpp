/*
 * Tests the loading overlay. It is a dimmed, full-window view added to the window under a fixed
 * tag, holding a white rounded box with a looping "loading" animation, and it takes every touch
 * until it is removed. showLoadingOverlay takes a view, which sets where the box goes, while
 * removeLoadingOverlay takes the screen. The fixture counts tagged views on the window to show
 * that repeated shows add only one overlay and that one removal clears it.
 */
#include "platform/services/AnimationView.h"
#include "tests/support/ConsoleCapture.h"
#include "tests/uikit/PopupScreen.h"
#include "uikit/LoadingOverlay.h"

using namespace platform;

namespace {
class LoadingOverlay : public PopupScreen {
protected:
    // Only the window's direct subviews carrying the tag are counted. A tagged view nested deeper
    // would not count.
    std::size_t overlaysOnWindow() const
    {
        std::size_t count = 0;
        for (auto& view : window->subviews())
            count += view->tag() == loadingOverlayTag;
        return count;
    }
};

TEST_F(LoadingOverlay, oneRemovalClearsTwoShows)
{
    ConsoleCapture console;
    showLoadingOverlay(*screen->view());
    showLoadingOverlay(*screen->view());
    ASSERT_EQ(overlaysOnWindow(), 1u);
    auto overlay = window->viewWithTag(loadingOverlayTag);
    EXPECT_EQ(overlay->frame(), window->bounds());
    EXPECT_EQ(overlay->backgroundColor(), UIColor::black().withAlphaComponent(0.2));
    EXPECT_TRUE(overlay->isUserInteractionEnabled()) << "the overlay takes every touch";
    EXPECT_EQ(overlay->hitTest({ 10, 10 }), overlay);

    ASSERT_EQ(overlay->subviews().size(), 1u);
    auto box = overlay->subviews()[0];
    ASSERT_EQ(box->subviews().size(), 1u);
    auto animation = std::dynamic_pointer_cast<AnimationView>(box->subviews()[0]);
    ASSERT_TRUE(animation);
    EXPECT_EQ(animation->animationName(), "loading");
    ASSERT_TRUE(animation->animation()) << "the animation ships with the app";
    EXPECT_TRUE(animation->isAnimationPlaying());
    // It loops: a play is still running long after one turn.
    loop.advance(animation->animation()->duration() * 3.5);
    EXPECT_TRUE(animation->isAnimationPlaying());
    EXPECT_FALSE(console.contains("Animation Complete"));
    EXPECT_FALSE(animation->isUserInteractionEnabled());

    // Removal is handed the screen, yet it clears the overlay from the window and cancels the
    // animation, as the console line shows.
    removeLoadingOverlay(*screen);
    EXPECT_EQ(overlaysOnWindow(), 0u);
    EXPECT_FALSE(window->viewWithTag(loadingOverlayTag));
    EXPECT_FALSE(animation->isAnimationPlaying());
    EXPECT_TRUE(console.contains("Animation cancelled"));
    // A later request shows it again.
    showLoadingOverlay(*screen->view());
    EXPECT_EQ(overlaysOnWindow(), 1u);
}

TEST_F(LoadingOverlay, boxSitsOnTheCallingViewsCentre)
{
    auto panel = std::make_shared<UIView>(CGRect { 20, 400, 200, 100 });
    screen->view()->addSubview(panel);
    showLoadingOverlay(*panel);
    auto box = window->viewWithTag(loadingOverlayTag)->subviews().at(0);
    // Worked example: the panel's centre is (20 + 200/2, 400 + 100/2) = (120, 450). A 100 by 100
    // box centred there starts at (70, 400).
    EXPECT_EQ(box->frame(), (CGRect { 70, 400, 100, 100 }));
    EXPECT_EQ(box->backgroundColor(), UIColor::white());
    EXPECT_TRUE(box->clipsToBounds());
    EXPECT_EQ(box->layer()->cornerRadius(), 16);
}

TEST_F(LoadingOverlay, removalLetsTheScreenTakeTouchesAgain)
{
    // Touches are turned off by hand here, so removal must turn them back on even when no overlay
    // was ever shown.
    screen->view()->setUserInteractionEnabled(false);
    removeLoadingOverlay(*screen);
    EXPECT_TRUE(screen->view()->isUserInteractionEnabled());
}

// No fixture is used: a view that is in no window gives the overlay nowhere to go, so nothing is
// added, not even to the view itself.
TEST(LoadingOverlayWithoutWindow, addsNothing)
{
    TestLoop loop;
    auto view = std::make_shared<UIView>(CGRect { 0, 0, 100, 100 });
    showLoadingOverlay(*view);
    EXPECT_TRUE(view->subviews().empty());
}
} // namespace
