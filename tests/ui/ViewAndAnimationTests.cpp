/*
 * Tests view behaviour on a TestLoop clock. It covers when animation completions fire and with
 * what flag, tag search and an overlay blocking touches, the order of inserted layers under
 * subviews, autoresizing and constraints, and transforms and associated objects. The Views fixture
 * owns the loop and resets the shared application after each test, so a shown controller does not
 * carry over.
 */
#include "tests/support/TestLoop.h"

#include "platform/ui/CAGradientLayer.h"
#include "platform/ui/NSLayoutConstraint.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIDriver.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UIViewAnimation.h"
#include "platform/ui/UIViewController.h"
#include "platform/ui/UIWindow.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

class Views : public ::testing::Test {
protected:
    void TearDown() override { UIApplication::shared().reset(); }
    TestLoop loop;
};

TEST_F(Views, AnimationCompletesOnceAfterItsDurationWithFinishedTrue)
{
    auto view = std::make_shared<UIView>(CGRect { 0, 0, 100, 100 });
    std::vector<bool> results;
    UIView::animate(
        0.2,
        [&] {
            view->setAlpha(0);
            view->setTransform(CGAffineTransform::scale(1.1, 1.1));
        },
        [&](bool finished) { results.push_back(finished); });
    // The model values change at once.
    EXPECT_EQ(view->alpha(), 0);
    EXPECT_EQ(view->transform().a, 1.1);
    // 0.19 s is short of the 0.2 s duration; the next 0.01 s completes it.
    loop.advance(0.19);
    EXPECT_TRUE(results.empty());
    loop.advance(0.01);
    EXPECT_EQ(results, std::vector<bool> { true });
    // Advancing well past the end must not call the completion a second time.
    loop.advance(1.0);
    EXPECT_EQ(results.size(), 1u);
}

TEST_F(Views, AnimationOfAViewRemovedEarlyReportsUnfinishedAndOneThatChangesNothingEndsAtOnce)
{
    auto parent = std::make_shared<UIView>(CGRect { 0, 0, 100, 100 });
    auto child = std::make_shared<UIView>(CGRect { 0, 0, 10, 10 });
    parent->addSubview(child);
    std::vector<bool> results;
    UIView::animate(
        0.1, [&] { child->setAlpha(0); }, [&](bool finished) { results.push_back(finished); });
    // Removing the view before the duration runs out ends the animation with finished false on the
    // next idle run.
    child->removeFromSuperview();
    loop.runUntilIdle();
    EXPECT_EQ(results, std::vector<bool> { false });
    loop.advance(0.2);
    EXPECT_EQ(results.size(), 1u);

    bool ran = false;
    UIView::animate(
        5.0, [&] { child->setAlpha(child->alpha()); }, [&](bool finished) { ran = finished; });
    loop.runUntilIdle();
    EXPECT_TRUE(ran);
    // The clock still shows only the earlier 0.2 s, so no time was spent on the 5-second
    // animation.
    EXPECT_EQ(loop.loop().now(), 0.1 + 0.1);
}

TEST_F(Views, TagSearchFindsAnOverlayOnTheRootViewAndTheOverlayTakesTheTouches)
{
    auto vc = std::make_shared<UIViewController>();
    auto driver = UIDriver::showing(vc);
    auto button = std::make_shared<UIButton>();
    button->setFrame({ 20, 100, 100, 44 });
    button->setTitle("Save", UIControlState::normal);
    int taps = 0;
    button->addAction(UIAction::make("", nullptr, "", [&](UIAction&) { ++taps; }), UIControlEvents::touchUpInside);
    vc->view()->addSubview(button);
    // The bare button must accept a tap first, so the later failures come from the changes that
    // follow.
    ASSERT_TRUE(driver.tap(button)) << driver.lastError();

    auto overlay = std::make_shared<UIView>(CGRect { 0, 0, 375, 812 });
    overlay->setTag(78546);
    auto deep = std::make_shared<UIView>(CGRect { 10, 10, 10, 10 });
    deep->setTag(7);
    overlay->addSubview(deep);
    vc->view()->addSubview(overlay);
    EXPECT_EQ(vc->view()->viewWithTag(78546), overlay);
    // viewWithTag also searches nested subviews: the tag-7 view sits inside the overlay.
    EXPECT_EQ(vc->view()->viewWithTag(7), deep);
    EXPECT_FALSE(vc->view()->viewWithTag(12345));

    // The full-screen overlay was added last, so it lies above the button and blocks the tap.
    EXPECT_FALSE(driver.tap(button));
    EXPECT_NE(driver.lastError().find("covered"), std::string::npos);
    EXPECT_NE(driver.lastError().find("tag=78546"), std::string::npos) << "the dump shows the overlay";
    overlay->removeFromSuperview();
    // Disabled and hidden buttons also refuse taps, so taps stays at the single first one.
    button->setEnabled(false);
    EXPECT_FALSE(driver.tap(button));
    button->setEnabled(true);
    button->setHidden(true);
    EXPECT_FALSE(driver.tap(button));
    EXPECT_EQ(taps, 1);
}

TEST_F(Views, GradientInsertedAtIndexZeroLiesBelowSubviewsAndBringingToFrontReordersLayers)
{
    auto button = std::make_shared<UIButton>();
    button->setFrame({ 0, 0, 200, 50 });
    button->setImage(UIImage::filled(4, 4, 255, 0, 0), UIControlState::normal);
    button->setTitle("Save", UIControlState::normal);
    auto first = std::make_shared<CAGradientLayer>();
    auto second = std::make_shared<CAGradientLayer>();
    // Each insert at index 0 goes below everything else, so the later insert, second, ends up
    // first.
    button->layer()->insertSublayer(first, 0);
    button->layer()->insertSublayer(second, 0);
    const auto& sublayers = button->layer()->sublayers();
    // The button already has two sublayers of its own, so the two gradients make four.
    ASSERT_EQ(sublayers.size(), 4u);
    EXPECT_EQ(sublayers[0], second);
    EXPECT_EQ(sublayers[1], first);
    // Bringing the image view to the front also moves its layer to the end, while the gradients
    // stay at the bottom.
    button->bringSubviewToFront(button->imageView());
    EXPECT_EQ(button->subviews().back(), button->imageView());
    EXPECT_EQ(button->layer()->sublayers().back(), button->imageView()->layer());
    EXPECT_EQ(button->layer()->sublayers()[0], second);
}

TEST_F(Views, AutoresizingAndConstraintsPlaceSubviews)
{
    auto root = std::make_shared<UIView>(CGRect { 0, 0, 300, 200 });
    auto filler = std::make_shared<UIView>(root->bounds());
    // widthAndHeight lets the filler stretch with root from 300 x 200 to 400 x 300.
    filler->setAutoresizingMask(UIViewAutoresizing::widthAndHeight());
    root->addSubview(filler);
    auto badge = std::make_shared<UIImageView>();
    // Turning off the autoresizing mask leaves the badge's placement to the anchors alone.
    badge->setTranslatesAutoresizingMaskIntoConstraints(false);
    root->addSubview(badge);
    centerXAnchor(badge).constraintEqualTo(centerXAnchor(root))->setActive(true);
    topAnchor(badge).constraintEqualTo(topAnchor(root), 56)->setActive(true);
    widthAnchor(badge).constraintEqualToConstant(72)->setActive(true);
    heightAnchor(badge).constraintEqualToConstant(72)->setActive(true);

    root->setFrame({ 0, 0, 400, 300 });
    root->layoutIfNeeded();
    EXPECT_EQ(filler->frame(), (CGRect { 0, 0, 400, 300 }));
    // The badge is centred at x = (400 - 72) / 2 = 164, and y is the 56-point top offset.
    EXPECT_EQ(badge->frame(), (CGRect { 164, 56, 72, 72 }));
    EXPECT_EQ(badge->fixedHeight(), 72);
}

TEST_F(Views, ScaledViewKeepsItsCentreAndAssociatedValuesLiveWithTheirObject)
{
    auto view = std::make_shared<UIView>(CGRect { 0, 0, 100, 50 });
    view->setTransform(CGAffineTransform::scale(1.1, 1.1));
    // Scaling by 1.1 gives a 110-point frame around the same centre, 50,25, while the bounds stay
    // 100 x 50.
    EXPECT_DOUBLE_EQ(view->frame().width(), 110);
    EXPECT_EQ(view->center(), (CGPoint { 50, 25 }));
    EXPECT_EQ(view->bounds().size, (CGSize { 100, 50 }));

    auto held = std::make_shared<int>(5);
    std::weak_ptr<int> weakHeld = held;
    view->setAssociatedObject("a1", held);
    view->setAssociatedObject("a2", std::make_shared<int>(6));
    // The view holds its own reference, so the value stays after the local pointer is released.
    held.reset();
    ASSERT_TRUE(view->associatedObject("a1"));
    EXPECT_EQ(*std::any_cast<std::shared_ptr<int>>(*view->associatedObject("a1")), 5);
    EXPECT_EQ(view->associatedObjectCount(), 2u);
    // Releasing the view releases its associated values, so the weak pointer expires.
    view.reset();
    EXPECT_TRUE(weakHeld.expired());
}

} // namespace
