// The window paints what the view tree says: probes of the picture against the tree, no stored images.
#include "platform/desktop/DesktopTextMeasurer.h"
#include "platform/desktop/FontBook.h"
#include "platform/desktop/PhoneWindow.h"
#include "platform/foundation/Settings.h"
#include "platform/ui/CAGradientLayer.h"
#include "platform/ui/HeadlessTextMeasurer.h"
#include "platform/ui/UIDriver.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UIWindow.h"
#include "tests/desktop/DesktopTestSupport.h"
#include "tests/support/TestLoop.h"

#include <QTest>
#include <gtest/gtest.h>

#include <cmath>

using namespace platform;

namespace {
// Every render is taken at 2x, and `at` multiplies logical points by this, so a probe at point
// (90, 90) reads pixel (180, 180).
constexpr double scale = 2;

// Each test gets a fresh root controller shown through a UIDriver and drawn by a PhoneWindow.
// Tests add views under the root's view and compare rendered pictures against each other or
// against known colours.
class PaintTest : public testing::Test {
protected:
    PaintTest()
    {
        // Called first, before the driver and the PhoneWindow are built.
        qtApplication();
        // A white root makes "nothing drawn here" read as qRgb(255, 255, 255), which many probes
        // below rely on.
        root->view()->setBackgroundColor(UIColor::white());
        driver = std::make_unique<UIDriver>(UIDriver::showing(root));
        // The PhoneWindow draws the driver's window, so the driver must exist first.
        phone = std::make_unique<PhoneWindow>(driver->window());
    }
    std::shared_ptr<UIView> addView(CGRect frame, UIColor colour)
    {
        auto view = std::make_shared<UIView>(frame);
        view->setBackgroundColor(colour);
        root->view()->addSubview(view);
        return view;
    }
    // Settling first applies pending layout and animation steps, so the picture matches the tree
    // as it now stands.
    QImage render()
    {
        driver->settle();
        return phone->renderSurface(scale);
    }
    // The conversion truncates, so point (51, 51) at 2x reads pixel (102, 102).
    QRgb at(const QImage& image, double x, double y)
    {
        return image.pixel(static_cast<int>(x * scale), static_cast<int>(y * scale));
    }

    // Declared first, so the loop is built before the root, driver and phone and destroyed after
    // them.
    TestLoop loop;
    std::shared_ptr<UIViewController> root = std::make_shared<UIViewController>();
    // Held by unique_ptr so a test can swap in a different screen, as the push test does.
    std::unique_ptr<UIDriver> driver;
    std::unique_ptr<PhoneWindow> phone;
};
} // namespace

TEST_F(PaintTest, aHiddenOrTransparentViewLeavesNoPixels)
{
    // The picture before any view is added is the reference that hidden and fully transparent
    // views must match exactly.
    QImage empty = render();
    auto red = addView({ 40, 40, 100, 100 }, UIColor::red());
    QImage shown = render();
    // (90, 90) is the middle of the 40..140 square.
    EXPECT_EQ(at(shown, 90, 90), qRgb(255, 0, 0));
    red->setHidden(true);
    EXPECT_EQ(render(), empty);
    red->setHidden(false);
    red->setAlpha(0);
    EXPECT_EQ(render(), empty);
    // A child of a hidden view is hidden with it.
    red->setAlpha(1);
    // The child sits at window points 50..70, inside its red parent.
    auto child = std::make_shared<UIView>(CGRect { 10, 10, 20, 20 });
    child->setBackgroundColor(UIColor::black());
    red->addSubview(child);
    red->setHidden(true);
    EXPECT_EQ(render(), empty);
}

TEST_F(PaintTest, alphaBlendsWithWhatLiesBelow)
{
    auto black = addView({ 0, 0, 100, 100 }, UIColor::black());
    black->setAlpha(0.5);
    // Half-alpha black over the white root should read mid grey, about 128, with a small allowance
    // for rounding.
    int grey = qGray(at(render(), 50, 50));
    EXPECT_NEAR(grey, 128, 3);
}

TEST_F(PaintTest, cornerRadiusClipsTheViewAndWhatItClips)
{
    auto card = addView({ 50, 50, 100, 100 }, UIColor::red());
    card->layer()->setCornerRadius(30);
    card->setClipsToBounds(true);
    auto inner = std::make_shared<UIView>(CGRect { 0, 0, 100, 100 });
    inner->setBackgroundColor(UIColor::rgb(0, 0, 1));
    card->addSubview(inner);
    QImage image = render();
    // (51, 51) is one point inside the card's top-left corner, which lies outside a 30-point arc,
    // so the white root shows there.
    EXPECT_EQ(at(image, 51, 51), qRgb(255, 255, 255)) << "the corner stays clear";
    EXPECT_EQ(at(image, 100, 100), qRgb(0, 0, 255));
    // Without clipping the child's square corner shows.
    card->setClipsToBounds(false);
    // With clipping off, the blue child's square corner paints at (51, 51) even though the card's
    // own layer stays rounded.
    EXPECT_EQ(at(render(), 51, 51), qRgb(0, 0, 255));

    // A gradient layer of a rounded button is clipped to its corners.
    auto button = addView({ 50, 200, 100, 50 }, UIColor::clear());
    // Both colours are red, so the gradient is uniform and the probes test clipping rather than
    // blending.
    auto gradient = std::make_shared<CAGradientLayer>();
    gradient->setFrame({ 0, 0, 100, 50 });
    gradient->setColors({ UIColor::red(), UIColor::red() });
    // Index 0 puts the gradient below any other sublayer of the button.
    button->layer()->insertSublayer(gradient, 0);
    button->layer()->setCornerRadius(20);
    button->setClipsToBounds(true);
    QImage rounded = render();
    // (51, 201) is one point inside the button's corner, outside its 20-point radius.
    EXPECT_EQ(at(rounded, 51, 201), qRgb(255, 255, 255));
    EXPECT_EQ(at(rounded, 100, 225), qRgb(255, 0, 0));

    // A rounded picture keeps its corners clear too, whatever its content mode; its left half is black, its
    // right half blue.
    std::vector<std::uint8_t> rgba;
    // Row-major RGBA, four bytes per pixel. Columns x < 20 get blue 0 (black) and the rest blue
    // 255.
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 40; ++x)
            rgba.insert(rgba.end(), { 0, 0, static_cast<std::uint8_t>(x < 20 ? 0 : 255), 255 });
    auto picture = std::make_shared<UIImageView>(UIImage::fromPixels(40, 20, rgba));
    picture->setFrame({ 200, 50, 100, 100 });
    picture->layer()->setCornerRadius(30);
    picture->setClipsToBounds(true);
    root->view()->addSubview(picture);
    // scaleToFill stretches 40x20 to 100x100, so black covers x 200..250 and blue 250..300.
    // scaleAspectFill scales 5x to 200x100, centred on x 250, so black covers 150..250 and blue
    // 250..350, clipped to the frame. Both give black at 240 and 202 and blue at 260.
    for (auto mode : { UIViewContentMode::scaleToFill, UIViewContentMode::scaleAspectFill }) {
        picture->setContentMode(mode);
        QImage shot = render();
        // (201, 51) and (299, 149) are one point inside opposite corners of the 200..300 by
        // 50..150 frame, outside the 30-point arc.
        EXPECT_EQ(at(shot, 201, 51), qRgb(255, 255, 255)) << static_cast<int>(mode);
        EXPECT_EQ(at(shot, 299, 149), qRgb(255, 255, 255)) << static_cast<int>(mode);
        EXPECT_EQ(at(shot, 240, 100), qRgb(0, 0, 0)) << static_cast<int>(mode);
        EXPECT_EQ(at(shot, 260, 100), qRgb(0, 0, 255)) << static_cast<int>(mode);
        EXPECT_EQ(at(shot, 202, 100), qRgb(0, 0, 0)) << static_cast<int>(mode) << " the picture reaches the side";
    }
}

TEST_F(PaintTest, borderLiesInsideTheBounds)
{
    auto box = addView({ 50, 50, 100, 100 }, UIColor::white());
    box->layer()->setBorderWidth(4);
    box->layer()->setBorderColor(UIColor::rgb(0, 1, 0));
    QImage image = render();
    // The frame spans x 50..150. With a 4-point border, x 51 lies on the border, x 49 lies outside
    // the frame, and x 100 shows the box's own white.
    EXPECT_EQ(at(image, 51, 100), qRgb(0, 255, 0));
    EXPECT_EQ(at(image, 49, 100), qRgb(255, 255, 255));
    EXPECT_EQ(at(image, 100, 100), qRgb(255, 255, 255));
}

TEST_F(PaintTest, gradientLayerRunsBetweenItsColours)
{
    auto view = addView({ 0, 0, 100, 200 }, UIColor::clear());
    auto gradient = std::make_shared<CAGradientLayer>();
    gradient->setFrame({ 0, 0, 100, 200 });
    gradient->setColors({ UIColor::red(), UIColor::rgb(0, 0, 1) });
    view->layer()->insertSublayer(gradient, 0);
    QImage image = render();
    // The probes expect the colours to run from top to bottom: red near y 2, blue near y 197, and
    // about half red at the middle.
    EXPECT_GT(qRed(at(image, 50, 2)), 240);
    EXPECT_GT(qBlue(at(image, 50, 197)), 240);
    EXPECT_NEAR(qRed(at(image, 50, 100)), 128, 10);
}

TEST_F(PaintTest, imageViewContentModes)
{
    // A 20 x 10 black picture in a 100 x 100 view.
    auto image = UIImage::filled(20, 10, 0, 0, 0);
    auto view = std::make_shared<UIImageView>(image);
    view->setFrame({ 100, 100, 100, 100 });
    // Clipping keeps the scaleAspectFill case, which is 200x100 here, inside the frame.
    view->setClipsToBounds(true);
    root->view()->addSubview(view);
    struct Case {
        UIViewContentMode mode;
        CGPoint black, white;
    };
    // Worked with the 20x10 picture in the frame at 100..200. scaleToFill covers the frame, and
    // (99, 99) is just outside it. scaleAspectFit scales 5x to 100x50 at y 125..175, so y 120 is
    // clear. scaleAspectFill scales 10x to 200x100, and x 201 is past the clipped edge. center
    // keeps native size at x 140..160, y 145..155. left uses x 100..120 at the same height.
    const Case cases[] = {
        { UIViewContentMode::scaleToFill, { 105, 105 }, { 99, 99 } },
        { UIViewContentMode::scaleAspectFit, { 150, 150 }, { 150, 120 } },
        { UIViewContentMode::scaleAspectFill, { 105, 105 }, { 201, 150 } },
        { UIViewContentMode::center, { 150, 150 }, { 165, 150 } },
        { UIViewContentMode::left, { 105, 150 }, { 125, 150 } },
    };
    for (const auto& c : cases) {
        view->setContentMode(c.mode);
        QImage shot = render();
        EXPECT_EQ(at(shot, c.black.x, c.black.y), qRgb(0, 0, 0)) << static_cast<int>(c.mode);
        EXPECT_EQ(at(shot, c.white.x, c.white.y), qRgb(255, 255, 255)) << static_cast<int>(c.mode);
    }
}

TEST_F(PaintTest, labelTextIsDrawnInsideItsFrameAndTruncated)
{
    // Taken before the label is added, so any difference comes from the label alone.
    QImage empty = render();
    auto label = std::make_shared<UILabel>();
    label->setFrame({ 20, 100, 120, 30 });
    label->setText("A rather long title that cannot fit");
    root->view()->addSubview(label);
    QImage drawn = render();
    // More than 40 pixels must change within the label's frame, and differencesInside must find
    // every change inside it.
    EXPECT_GT(differingPixels(drawn, empty, frameInWindow(*label), scale), 40);
    EXPECT_TRUE(differencesInside(drawn, empty, frameInWindow(*label), scale, 1));
    // Centred text moves right of left-aligned text.
    label->setText("Hi");
    label->setTextAlignment(NSTextAlignment::left);
    QImage left = render();
    label->setTextAlignment(NSTextAlignment::center);
    QImage centred = render();
    // The strip is the leftmost 20 points of the 120-point label. Left-aligned "Hi" draws there.
    // Centred "Hi" sits near the middle, so the strip stays as in the empty picture.
    EXPECT_GT(differingPixels(left, empty, { 20, 100, 20, 30 }, scale), 0);
    EXPECT_EQ(differingPixels(centred, empty, { 20, 100, 20, 30 }, scale), 0);
}

TEST(TextMeasurement, theWindowsMeasurerFollowsTheGlyphsWhileHeadlessKeepsItsEstimate)
{
    qtApplication();
    UIFont font = UIFont::systemFont(17);
    HeadlessTextMeasurer headless;
    // The headless estimate gives equal widths to "iiii" and "WWWW", while the desktop measurer
    // follows glyph widths to within one point of Qt's horizontalAdvance.
    EXPECT_EQ(headless.lineSize("iiii", font).width, headless.lineSize("WWWW", font).width);
    DesktopTextMeasurer desktop;
    EXPECT_LT(desktop.lineSize("iiii", font).width, desktop.lineSize("WWWW", font).width);
    EXPECT_NEAR(desktop.lineSize("WWWW", font).width,
        FontBook::shared().metrics(font).horizontalAdvance(QStringLiteral("WWWW")), 1);

    // Labels ask the measurer in use.
    UILabel label;
    label.setText("WWWW");
    TextMeasurer::setCurrent(std::make_shared<DesktopTextMeasurer>());
    const double measured = label.intrinsicContentSize().width;
    // Passing nullptr restores the default measurer. Its width is 34 = 4 characters × 17 × 0.5.
    TextMeasurer::setCurrent(nullptr);
    EXPECT_NE(measured, label.intrinsicContentSize().width);
    EXPECT_EQ(label.intrinsicContentSize().width, 4 * 17 * 0.5);
}

TEST(ScreenSize, aSizeNoScreenHasFallsBackToThePhoneDefault)
{
    // Zero, negative, huge and NaN sizes each fall back to 375 by 812.
    const double cases[] = { 0, -375, 1e9, std::nan("") };
    for (double bad : cases) {
        Settings::shared().set("screenWidth", bad);
        Settings::shared().set("screenHeight", bad);
        EXPECT_EQ(UIScreen::main().bounds(), (CGRect { 0, 0, 375, 812 })) << bad;
    }
    Settings::shared().set("screenWidth", 390);
    EXPECT_EQ(UIScreen::main().bounds().width(), 390);
    // The settings are shared, so the keys are removed so that later tests see the default screen.
    Settings::shared().remove("screenWidth");
    Settings::shared().remove("screenHeight");
}

// An animation block sets the view's values at once (as headless runs rely on) while the picture moves
// between where the view was and where it goes, eased, on the run loop's clock.
TEST_F(PaintTest, anAnimationPaintsTheValuesInBetweenWhileItRuns)
{
    auto box = addView({ 0, 100, 50, 50 }, UIColor::black());
    box->setAlpha(0);
    // Settling here makes the transparent start state the one painted before the animation begins.
    driver->settle();
    UIView::animate(0.4, [box] {
        box->setAlpha(1);
        box->setFrame({ 200, 100, 50, 50 });
    });
    EXPECT_EQ(box->alpha(), 1);
    EXPECT_EQ(box->frame().minX(), 200);
    // (25, 125) is the centre of the starting frame, still transparent at time zero.
    EXPECT_EQ(qGray(at(render(), 25, 125)), 255) << "at the start: still clear where it was";
    driver->advance(0.2);
    QImage halfway = render();
    // After 0.2 of 0.4 seconds the box is probed at x 125 and should read mid grey. The tolerance
    // of 12 allows for easing.
    EXPECT_NEAR(qGray(at(halfway, 125, 125)), 128, 12) << "half the way, half faded in";
    // (225, 125) is the centre of the final frame, not yet reached.
    EXPECT_EQ(qGray(at(halfway, 225, 125)), 255) << "not yet at its end";
    driver->advance(0.2);
    QImage end = render();
    EXPECT_EQ(qGray(at(end, 225, 125)), 0);
    EXPECT_EQ(qGray(at(end, 125, 125)), 255);
}

TEST_F(PaintTest, aPushSlidesTheNewScreenInFromTheRight)
{
    auto first = std::make_shared<UIViewController>();
    first->view()->setBackgroundColor(UIColor::white());
    auto navigation = UINavigationController::withRoot(first);
    // Both the driver and the phone are replaced so the window shows the navigation stack instead
    // of the fixture's root.
    driver = std::make_unique<UIDriver>(UIDriver::showing(navigation));
    phone = std::make_unique<PhoneWindow>(driver->window());
    auto second = std::make_shared<UIViewController>();
    second->view()->setBackgroundColor(UIColor::black());
    navigation->pushViewController(second, true);
    driver->settle();
    driver->advance(UINavigationController::transitionDuration / 2);
    QImage halfway = render();
    // Halfway through, the black screen sliding in from the right covers x 360 but not yet x 20.
    EXPECT_EQ(qGray(at(halfway, 20, 600)), 255) << "the left still shows the first screen";
    EXPECT_EQ(qGray(at(halfway, 360, 600)), 0) << "the right already the second";
    // A further full duration is well past the end, so the second screen fills the window.
    driver->advance(UINavigationController::transitionDuration);
    EXPECT_EQ(qGray(at(render(), 20, 600)), 0);
    // Going back runs the other way: the second screen leaves to the right.
    navigation->popViewController(true);
    driver->settle();
    driver->advance(UINavigationController::transitionDuration / 2);
    halfway = render();
    // Halfway through the pop, the second screen still covers the right side while the first shows
    // again on the left.
    EXPECT_EQ(qGray(at(halfway, 20, 600)), 255);
    EXPECT_EQ(qGray(at(halfway, 360, 600)), 0);
    // Lets the pop finish before the fixture is torn down.
    driver->advance(UINavigationController::transitionDuration);
}

// The window repaints on a timer only while something moves, so an idle window costs nothing.
TEST_F(PaintTest, theWindowTicksOnlyWhileSomethingMoves)
{
    phone->show();
    // Waits until the window is on screen, so repaint and ticking behave as they would for a shown
    // window.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(phone.get()));
    phone->repaint();
    EXPECT_FALSE(phone->isTicking());
    auto box = addView({ 0, 0, 50, 50 }, UIColor::black());
    UIView::animate(0.3, [box] { box->setAlpha(0.5); });
    phone->repaint();
    // A running animation starts the timer, and finishing it at 0.3 seconds stops it again.
    EXPECT_TRUE(phone->isTicking());
    driver->advance(0.3);
    phone->repaint();
    EXPECT_FALSE(phone->isTicking());
}
