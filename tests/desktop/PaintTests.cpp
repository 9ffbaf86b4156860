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
#include "platform/ui/UIScreen.h"
#include "platform/ui/UIWindow.h"
#include "tests/desktop/DesktopTestSupport.h"
#include "tests/support/TestLoop.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace platform;

namespace {
constexpr double scale = 2;

class PaintTest : public testing::Test {
protected:
    PaintTest()
    {
        qtApplication();
        root->view()->setBackgroundColor(UIColor::white());
        driver = std::make_unique<UIDriver>(UIDriver::showing(root));
        phone = std::make_unique<PhoneWindow>(driver->window());
    }
    std::shared_ptr<UIView> addView(CGRect frame, UIColor colour)
    {
        auto view = std::make_shared<UIView>(frame);
        view->setBackgroundColor(colour);
        root->view()->addSubview(view);
        return view;
    }
    QImage render()
    {
        driver->settle();
        return phone->renderSurface(scale);
    }
    QRgb at(const QImage& image, double x, double y)
    {
        return image.pixel(static_cast<int>(x * scale), static_cast<int>(y * scale));
    }

    TestLoop loop;
    std::shared_ptr<UIViewController> root = std::make_shared<UIViewController>();
    std::unique_ptr<UIDriver> driver;
    std::unique_ptr<PhoneWindow> phone;
};
} // namespace

TEST_F(PaintTest, aHiddenOrTransparentViewLeavesNoPixels)
{
    QImage empty = render();
    auto red = addView({ 40, 40, 100, 100 }, UIColor::red());
    QImage shown = render();
    EXPECT_EQ(at(shown, 90, 90), qRgb(255, 0, 0));
    red->setHidden(true);
    EXPECT_EQ(render(), empty);
    red->setHidden(false);
    red->setAlpha(0);
    EXPECT_EQ(render(), empty);
    // A child of a hidden view is hidden with it.
    red->setAlpha(1);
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
    EXPECT_EQ(at(image, 51, 51), qRgb(255, 255, 255)) << "the corner stays clear";
    EXPECT_EQ(at(image, 100, 100), qRgb(0, 0, 255));
    // Without clipping the child's square corner shows.
    card->setClipsToBounds(false);
    EXPECT_EQ(at(render(), 51, 51), qRgb(0, 0, 255));
}

TEST_F(PaintTest, borderLiesInsideTheBounds)
{
    auto box = addView({ 50, 50, 100, 100 }, UIColor::white());
    box->layer()->setBorderWidth(4);
    box->layer()->setBorderColor(UIColor::rgb(0, 1, 0));
    QImage image = render();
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
    view->setClipsToBounds(true);
    root->view()->addSubview(view);
    struct Case {
        UIViewContentMode mode;
        CGPoint black, white;
    };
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
    QImage empty = render();
    auto label = std::make_shared<UILabel>();
    label->setFrame({ 20, 100, 120, 30 });
    label->setText("A rather long title that cannot fit");
    root->view()->addSubview(label);
    QImage drawn = render();
    EXPECT_GT(differingPixels(drawn, empty, frameInWindow(*label), scale), 40);
    EXPECT_TRUE(differencesInside(drawn, empty, frameInWindow(*label), scale, 1));
    // Centred text moves right of left-aligned text.
    label->setText("Hi");
    label->setTextAlignment(NSTextAlignment::left);
    QImage left = render();
    label->setTextAlignment(NSTextAlignment::center);
    QImage centred = render();
    EXPECT_GT(differingPixels(left, empty, { 20, 100, 20, 30 }, scale), 0);
    EXPECT_EQ(differingPixels(centred, empty, { 20, 100, 20, 30 }, scale), 0);
}

TEST(TextMeasurement, theWindowsMeasurerFollowsTheGlyphsWhileHeadlessKeepsItsEstimate)
{
    qtApplication();
    UIFont font = UIFont::systemFont(17);
    HeadlessTextMeasurer headless;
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
    TextMeasurer::setCurrent(nullptr);
    EXPECT_NE(measured, label.intrinsicContentSize().width);
    EXPECT_EQ(label.intrinsicContentSize().width, 4 * 17 * 0.5);
}

TEST(ScreenSize, aSizeNoScreenHasFallsBackToThePhoneDefault)
{
    const double cases[] = { 0, -375, 1e9, std::nan("") };
    for (double bad : cases) {
        Settings::shared().set("screenWidth", bad);
        Settings::shared().set("screenHeight", bad);
        EXPECT_EQ(UIScreen::main().bounds(), (CGRect { 0, 0, 375, 812 })) << bad;
    }
    Settings::shared().set("screenWidth", 390);
    EXPECT_EQ(UIScreen::main().bounds().width(), 390);
    Settings::shared().remove("screenWidth");
    Settings::shared().remove("screenHeight");
}
