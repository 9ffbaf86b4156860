/*
 * Tests the small view helpers: gradient layers added below a view's existing layers at the view's
 * current size, border width and colour read from and written to the layer, the app's named
 * colours taken from the colour assets, and closure actions whose sleeves live exactly as long as
 * their control.
 */
#include "platform/ui/CAGradientLayer.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIColor.h"
#include "platform/ui/UIView.h"
#include "uikit/ClosureSleeve.h"
#include "uikit/Colors.h"
#include "uikit/UIViewBorder.h"
#include "uikit/UIViewGradient.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {
TEST(ApplyGradient, addsAHorizontalLayerBelowEverythingAtTheCurrentSize)
{
    auto view = std::make_shared<UIView>(CGRect { 0, 0, 200, 50 });
    view->addSubview(std::make_shared<UIView>(CGRect { 0, 0, 20, 20 }));
    const std::vector<UIColor> colors = { UIColor::displayP3(112 / 255.0, 68 / 255.0, 199 / 255.0),
        UIColor::displayP3(214 / 255.0, 18 / 255.0, 137 / 255.0), UIColor::displayP3(1, 112 / 255.0, 0) };
    // The gradient is inserted at index 0 of the sublayers, sized to the current 200 by 50 bounds,
    // and runs horizontally from (0, 1) to (1, 1).
    auto first = applyGradient(*view, colors, std::vector<double> { 0, 0.5, 1 });
    EXPECT_EQ(first->colors(), colors);
    EXPECT_EQ(first->locations(), (std::vector<double> { 0, 0.5, 1 }));
    EXPECT_EQ(first->startPoint(), (CGPoint { 0, 1 }));
    EXPECT_EQ(first->endPoint(), (CGPoint { 1, 1 }));
    EXPECT_EQ(view->layer()->sublayers().front(), first);

    view->setFrame({ 0, 0, 300, 60 });
    // The layer takes the view's size only when it is added, so resizing the view to 300 by 60
    // leaves it at 200 by 50.
    EXPECT_EQ(first->frame(), (CGRect { 0, 0, 200, 50 })) << "the gradient keeps the size it had";
    auto second = applyGradient(*view, { UIColor::black(), UIColor::white() });
    EXPECT_FALSE(second->locations().has_value()) << "without locations the colours spread evenly";
    EXPECT_EQ(second->frame(), (CGRect { 0, 0, 300, 60 }));
    const auto& layers = view->layer()->sublayers();
    // Three layers: the two gradients and the layer of the subview added at the start.
    ASSERT_EQ(layers.size(), 3u);
    EXPECT_EQ(layers[0], second) << "the newer gradient lies below the older one";
    EXPECT_EQ(layers[1], first);
}

TEST(ViewBorder, readsAndWritesTheLayer)
{
    auto view = std::make_shared<UIView>();
    // A fresh view reports a width of 0 and no colour.
    EXPECT_EQ(borderWidth(*view), 0);
    EXPECT_FALSE(borderColor(*view).has_value());
    setBorderWidth(*view, 2);
    setBorderColor(*view, UIColor::rgb255(239, 239, 239));
    EXPECT_EQ(view->layer()->borderWidth(), 2);
    EXPECT_EQ(borderColor(*view), UIColor::rgb255(239, 239, 239));
    // Passing nullopt clears the colour from the layer.
    setBorderColor(*view, std::nullopt);
    EXPECT_FALSE(view->layer()->borderColor().has_value());
}

TEST(Colors, comeFromTheAppsColourAssets)
{
    // The assets must exist first, since Colors falls back to black or gray when one is missing.
    ASSERT_TRUE(UIColor::named("PrimaryDark").has_value());
    ASSERT_TRUE(UIColor::named("PrimaryGray").has_value());
    EXPECT_EQ(Colors::PrimaryDark(), *UIColor::named("PrimaryDark"));
    EXPECT_EQ(Colors::PrimaryGray(), *UIColor::named("PrimaryGray"));
    EXPECT_NE(Colors::PrimaryDark(), Colors::PrimaryGray());
}

TEST(ClosureSleeve, everyAddActionAddsItsOwnSleeveThatLivesWithTheControl)
{
    auto button = std::make_shared<UIButton>();
    std::vector<int> calls;
    addAction(*button, UIControlEvents::touchUpInside, [&] { calls.push_back(1); });
    addAction(*button, UIControlEvents::touchUpInside, [&] { calls.push_back(2); });
    addAction(*button, UIControlEvents::valueChanged, [&] { calls.push_back(3); });
    // Each addAction stores its own associated object, so three calls give three, including the
    // one for valueChanged.
    EXPECT_EQ(button->associatedObjectCount(), 3u);
    button->sendActions(UIControlEvents::touchUpInside);
    // Only the two touchUpInside closures run, in the order they were added.
    EXPECT_EQ(calls, (std::vector<int> { 1, 2 }));

    // Only a weak reference is taken here, so the button's association is the sleeve's sole owner.
    std::weak_ptr<NSObject> sleeve = button->targetActions().front().target;
    EXPECT_FALSE(sleeve.expired()) << "the control keeps its sleeves";
    button.reset();
    EXPECT_TRUE(sleeve.expired()) << "and they go with it";
}

} // namespace
