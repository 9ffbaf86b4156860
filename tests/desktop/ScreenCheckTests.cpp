// Each probe of the render check shown to fire: a small screen in a broken state must be reported with the flaw
// that probe names, and the same screen put right must pass.
#include "platform/desktop/DesktopTextMeasurer.h"
#include "platform/desktop/PhoneWindow.h"
#include "platform/ui/TextMeasurer.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIDriver.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIScrollView.h"
#include "platform/ui/UITabBar.h"
#include "platform/ui/UITabBarController.h"
#include "platform/ui/UITextField.h"
#include "platform/ui/UIWindow.h"
#include "tests/desktop/DesktopTestSupport.h"
#include "tests/desktop/ScreenCheck.h"
#include "tests/support/TestLoop.h"
#include "uikit/KDPopupView.h"
#include "uikit/PopupPresentation.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

// The multi-line label state relies on this text needing more height than a 22-point frame gives
// it at 335 points wide.
const std::string longText = "A collection keeps the posts a person bookmarked, in the order they were added, "
                             "and shows them as a grid of covers with the newest first.";

// A screen on show in its own window, drawn off screen.
class Stage {
public:
    Stage()
    {
        // The measurer is process-wide; the destructor clears it again, so each Stage brackets its
        // own setting.
        qtApplication();
        TextMeasurer::setCurrent(std::make_shared<DesktopTextMeasurer>());
    }
    ~Stage()
    {
        // Torn down in reverse of the order show() made them, the phone first because it was built
        // from the driver's window; the measurer goes last.
        phone.reset();
        driver.reset();
        TextMeasurer::setCurrent(nullptr);
    }

    void show(const std::shared_ptr<UIViewController>& root)
    {
        // Each call replaces any driver and phone from an earlier show(); settling leaves the tree
        // with no animation running, as checkScreen requires.
        driver = std::make_unique<UIDriver>(UIDriver::showing(root));
        phone = std::make_unique<PhoneWindow>(driver->window());
        driver->settle();
    }
    // A plain white screen; returns it.
    std::shared_ptr<UIViewController> showPlain()
    {
        auto screen = std::make_shared<UIViewController>();
        screen->view()->setBackgroundColor(UIColor::white());
        show(screen);
        return screen;
    }
    // Each call shows a fresh screen in place of any earlier one, so a build should call it once
    // and add everything to the view it returns.
    std::shared_ptr<UIView> plainView() { return showPlain()->view(); }
    std::vector<ScreenFlaw> check()
    {
        // Builds add views after show() has settled, so the tree is settled again before it is
        // checked.
        driver->settle();
        return checkScreen(*phone, *driver->window());
    }

    // Declared first, so it is built before the driver and phone and destroyed after them.
    TestLoop loop;
    std::unique_ptr<UIDriver> driver;
    std::unique_ptr<PhoneWindow> phone;
};

std::shared_ptr<UILabel> label(CGRect frame, const std::string& text)
{
    auto made = std::make_shared<UILabel>();
    made->setFrame(frame);
    made->setText(text);
    return made;
}

KDPopupDataModel popupData(const std::string& title)
{
    // A light popup with one bold blue OK button that has no action.
    return { .title = title,
        .description = "Saved to the photo library.",
        .buttons = { { .title = "OK", .color = KDPopupColor::blue, .weight = KDPopupWeight::bold, .action = nullptr } },
        .background = KDBackgroundStyle::light };
}

// A tab frame whose one tab shows a stack, its first screen white.
std::shared_ptr<UITabBarController> showTabs(Stage& stage, std::shared_ptr<UINavigationController>& stack)
{
    // The stack is handed back through the out-parameter so callers can push onto it or reach its
    // top screen.
    auto first = std::make_shared<UIViewController>();
    first->view()->setBackgroundColor(UIColor::white());
    stack = UINavigationController::withRoot(first);
    stack->tabBarItem()->setTitle("Find");
    auto tabs = std::make_shared<UITabBarController>();
    tabs->setViewControllers({ stack }, false);
    stage.show(tabs);
    return tabs;
}

// The name becomes the test's name, and the flaw is matched as a substring of each reported
// reason.
struct BrokenState {
    std::string name;
    // Builds the screen, broken or put right.
    std::function<void(Stage&, bool broken)> build;
    // What the flaw must say.
    std::string flaw;
};

// Each entry builds the same screen both ways; only the broken flag changes it.
const std::vector<BrokenState> brokenStates = {
    { "aScrollViewThatLetsItsContentOut",
        [](Stage& stage, bool broken) {
            auto scroll = std::make_shared<UIScrollView>();
            scroll->setFrame({ 0, 100, 375, 200 });
            scroll->setContentSize({ 375, 600 });
            // The scroll view spans window y 100 to 300, and the label sits at content y 260,
            // below its 200-point visible height; unclipped, it draws at window y 360 to 390,
            // outside the scroll view.
            scroll->setClipsToBounds(!broken);
            scroll->addSubview(label({ 20, 260, 200, 30 }, "Below the fold"));
            stage.plainView()->addSubview(scroll);
        },
        "its content draws outside it" },
    { "aLabelPastTheWindowsEdge",
        [](Stage& stage, bool broken) {
            // At x 300 the 150-wide label ends at 450, past a 375-point window; at x 200 it ends
            // at 350, inside.
            stage.plainView()->addSubview(label({ broken ? 300.0 : 200.0, 100, 150, 30 }, "Downloads"));
        },
        "drawn partly outside the window" },
    { "aButtonAtZeroWidth",
        [](Stage& stage, bool broken) {
            auto button = std::make_shared<UIButton>();
            button->setTitle("Find", UIControlState::normal);
            button->setFrame({ 100, 200, broken ? 0.0 : 150.0, 44 });
            stage.plainView()->addSubview(button);
        },
        "a control on show at zero size" },
    { "aMultiLineLabelItsFrameCuts",
        [](Stage& stage, bool broken) {
            auto text = label({ 20, 100, 335, 22 }, longText);
            // Zero lines means no line limit, so the label asks for all the height its text needs
            // rather than truncating.
            text->setNumberOfLines(0);
            // Put right, the frame takes the height the text measures at the label's 335-point
            // width.
            if (!broken)
                text->setFrame({ 20, 100, 335, text->sizeThatFits(335).height });
            stage.plainView()->addSubview(text);
        },
        "its text needs" },
    { "twoPopupCardsOverEachOther",
        [](Stage& stage, bool broken) {
            auto screen = stage.showPlain();
            showPopupView(*screen, popupData("Completed"), false, false);
            if (!broken) {
                // The second waits for its turn, as the window's alert queue has it.
                showPopupView(*screen, popupData("Saved"), false, false);
                return;
            }
            // Broken, the second card is made and added straight over the screen, skipping the
            // queue, so both cards are on show at once.
            auto second = KDPopupView::makePopupView(popupData("Saved"), screen, false);
            second->setFrame(screen->view()->bounds());
            screen->view()->addSubview(second);
        },
        "popup \"Saved\" is drawn over popup \"Completed\"" },
    { "aTabBarThatLetsTheScreenThrough",
        [](Stage& stage, bool broken) {
            std::shared_ptr<UINavigationController> stack;
            auto tabs = showTabs(stage, stack);
            // A bar tint with alpha 0.3 lets the screen under the bar show through.
            if (broken)
                tabs->tabBar()->setBarTintColor(UIColor::rgb(1, 1, 1, 0.3));
        },
        "what lies under the bar shows through it" },
    { "aTabBarShownOverAScreenThatHidesIt",
        [](Stage& stage, bool broken) {
            std::shared_ptr<UINavigationController> stack;
            auto tabs = showTabs(stage, stack);
            auto pushed = std::make_shared<UIViewController>();
            pushed->view()->setBackgroundColor(UIColor::white());
            // The pushed screen asks for the bottom bar to be hidden; settling lets the tab frame
            // act on that before the broken case puts the bar back.
            pushed->setHidesBottomBarWhenPushed(true);
            stack->pushViewController(pushed, false);
            stage.driver->settle();
            if (broken) // put back, as a tab frame that forgot the pushed screen would leave it
                tabs->view()->addSubview(tabs->tabBar());
        },
        "the tab bar shows while the screen on show hides it" },
    { "aViewDrawnUndimmedOverAPopup",
        [](Stage& stage, bool broken) {
            auto screen = stage.showPlain();
            screen->view()->addSubview(label({ 20, 60, 200, 30 }, "Collections"));
            auto popup = showPopupView(*screen, popupData("Completed"), false, false);
            auto badge = std::make_shared<UIView>(CGRect { 20, 700, 80, 40 });
            badge->setBackgroundColor(UIColor::white());
            // Added to the window, the badge lies above the popup and its dimming; inserted below
            // the popup in the screen's view, it is dimmed with the rest.
            if (broken)
                stage.driver->window()->addSubview(badge);
            else
                screen->view()->insertSubviewBelow(badge, popup);
        },
        "draws over the popup's dimming" },
    { "aPopupInTheTabFrameThatLeavesTheBarUndimmed",
        [](Stage& stage, bool broken) {
            std::shared_ptr<UINavigationController> stack;
            auto tabs = showTabs(stage, stack);
            showPopupView(*stack->topViewController(), popupData("Completed"), false, false);
            stage.driver->settle();
            if (!broken)
                return;
            // Without the shade the popup lays over the bar, the bar stands undimmed over the dimming.
            const auto above = tabs->view()->subviews();
            auto bar = std::ranges::find(above, tabs->tabBar());
            ASSERT_NE(bar, above.end());
            ASSERT_NE(bar + 1, above.end()) << "the shade lies over the bar";
            for (auto it = bar + 1; it != above.end(); ++it)
                (*it)->removeFromSuperview();
        },
        "draws over the popup's dimming" },
    { "aDisabledButtonDrawnAsEnabled",
        [](Stage& stage, bool broken) {
            auto button = std::make_shared<UIButton>();
            button->setFrame({ 100, 200, 150, 44 });
            button->setTitle("Create", UIControlState::normal);
            button->setTitleColor(UIColor::systemBlue(), UIControlState::normal);
            // Broken, the disabled title colour is the same blue as the normal one, so the two
            // states draw alike.
            button->setTitleColor(broken ? UIColor::systemBlue() : UIColor::gray(), UIControlState::disabled);
            button->setEnabled(false);
            stage.plainView()->addSubview(button);
        },
        "disabled, but drawn exactly as when enabled" },
    { "aFieldsTextAgainstTheEdgeOfItsBox",
        [](Stage& stage, bool broken) {
            auto field = std::make_shared<UITextField>();
            field->setFrame({ 20, 100, 335, 44 });
            field->setBackgroundColor(UIColor::rgb(0.95, 0.95, 0.97));
            field->setText("dana");
            if (!broken) {
                // A 12-point left view shown always pushes the text 12 points in from the box's
                // edge.
                field->setLeftView(std::make_shared<UIView>(CGRect { 0, 0, 12, 44 }));
                field->setLeftViewMode(UITextFieldViewMode::always);
            }
            stage.plainView()->addSubview(field);
        },
        "points from the left edge of the box it sits in" },
};

// Lets gtest print a parameter by its name rather than as bytes.
void PrintTo(const BrokenState& state, std::ostream* out) { *out << state.name; }

class ScreenCheckProbes : public testing::TestWithParam<BrokenState> { };

TEST_P(ScreenCheckProbes, reportTheBrokenStateAndPassItPutRight)
{
    // Each half uses its own Stage in its own scope, so the broken window and the measurer are
    // gone before the put-right screen is built.
    const auto& state = GetParam();
    {
        Stage stage;
        state.build(stage, true);
        const auto flaws = stage.check();
        EXPECT_TRUE(std::ranges::any_of(
            flaws, [&](const ScreenFlaw& f) { return f.why.find(state.flaw) != std::string::npos; }))
            << "expected \"" << state.flaw << "\", found:\n"
            << describeFlaws(flaws);
    }
    {
        Stage stage;
        state.build(stage, false);
        const auto flaws = stage.check();
        EXPECT_TRUE(flaws.empty()) << "put right, found:\n" << describeFlaws(flaws);
    }
}

// The test names come from the state names, so each must be a valid gtest name.
INSTANTIATE_TEST_SUITE_P(
    Broken, ScreenCheckProbes, testing::ValuesIn(brokenStates), [](const auto& info) { return info.param.name; });

} // namespace
