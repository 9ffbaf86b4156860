/*
 * Checks that a driver tap reaches a button only where the button is actually drawn, and that a
 * refused tap reports why. Stage puts a button inside a box on a fresh screen. Each case spoils
 * the stage in one way after the screen is shown, then taps and compares both how many actions
 * fired and the start of the error text.
 */
#include "tests/support/TestLoop.h"

#include "platform/ui/UIButton.h"
#include "platform/ui/UIDriver.h"
#include "platform/ui/UIViewController.h"
#include "platform/ui/UIWindow.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

// A button on a screen, and a way to spoil where it is drawn.
struct Stage {
    std::shared_ptr<UIViewController> screen = std::make_shared<UIViewController>();
    // The box spans x 20..220 and y 100..200 on the screen. The button, at 10,10 inside the box,
    // sits at y 110..154.
    std::shared_ptr<UIView> box = std::make_shared<UIView>(CGRect { 20, 100, 200, 100 });
    std::shared_ptr<UIButton> button = std::make_shared<UIButton>();
    int taps = 0;

    Stage()
    {
        button->setFrame({ 10, 10, 100, 44 });
        button->setTitle("Save", UIControlState::normal);
        button->addAction(
            UIAction::make("", nullptr, "", [this](UIAction&) { ++taps; }), UIControlEvents::touchUpInside);
        screen->view()->addSubview(box);
        box->addSubview(button);
    }
};

TEST(TouchRoute, aTapLandsOnlyWhereTheTargetIsDrawnAndSaysWhatStopsIt)
{
    TestLoop loop;
    struct Case {
        const char* name;
        std::function<void(Stage&)> spoil;
        std::string why; // empty: the tap lands
    };
    const Case cases[] = {
        { "as drawn", [](Stage&) {}, "" },
        { "hidden", [](Stage& s) { s.button->setHidden(true); }, "is hidden" },
        { "hidden with an ancestor", [](Stage& s) { s.box->setAlpha(0); }, "is hidden with UIView (20,100,200,100)" },
        { "zero-sized",
            [](Stage& s) {
                s.button->setFrame({ 10, 10, 0, 0 });
            },
            "is 0 x 0" },
        { "clipped away by its ancestor",
            [](Stage& s) {
                // The button starts at x 210, past the box's 200-point width, so none of it is
                // left inside.
                s.button->setFrame({ 210, 10, 100, 44 });
            },
            "is clipped away by UIView (20,100,200,100)" },
        { "partly outside its ancestor: the inside part takes the tap",
            [](Stage& s) {
                // The button runs from x 150 to x 250. The part from 150 to 200 stays inside the
                // box and takes the tap.
                s.button->setFrame({ 150, 10, 100, 44 });
            },
            "" },
        { "outside the window",
            [](Stage& s) {
                // Moves the box to x 400, off the window's right side.
                s.box->setFrame({ 400, 100, 200, 100 });
            },
            "is outside the window" },
        { "covered",
            [](Stage& s) {
                // A view added later lies above the button. It spans y 0..400, which covers the
                // button's y 110..154.
                s.screen->view()->addSubview(std::make_shared<UIView>(CGRect { 0, 0, 375, 400 }));
            },
            "is covered by UIView (0,0,375,400)" },
        { "partly covered: the uncovered part takes the tap",
            [](Stage& s) {
                // The cover reaches only y 125, leaving y 125..154 of the button uncovered.
                s.screen->view()->addSubview(std::make_shared<UIView>(CGRect { 0, 0, 375, 125 }));
            },
            "" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Stage stage;
        auto driver = UIDriver::showing(stage.screen);
        // The spoil runs after showing, so each change must be seen at tap time.
        c.spoil(stage);
        const bool tapped = driver.tap(stage.button, "the button");
        EXPECT_EQ(tapped, c.why.empty()) << driver.lastError();
        EXPECT_EQ(stage.taps, tapped ? 1 : 0);
        if (!c.why.empty()) {
            // rfind at position 0 checks that the error starts with this prefix.
            EXPECT_EQ(driver.lastError().rfind("cannot tap: the button " + c.why, 0), 0u) << driver.lastError();
        }
    }
}

} // namespace
