/*
 * Tests the popup kit's view and its two ways of being shown: as an overlay view tagged onto the
 * calling screen's view, or inside a popup screen presented over full screen. Most cases build a
 * three-button model with threeButtons, whose first two actions append to an optional log. They
 * then inspect the stack layout, colours and fonts for each background style, or tap through the
 * PopupScreen fixture and advance the manual clock to follow the animations. Further cases check
 * that popups and alerts queue in the order they are raised, that Escape picks a Cancel button,
 * and that a popup without buttons stays until it is removed.
 */
#include "platform/ui/UIAlertController.h"
#include "platform/ui/UIDriver.h"
#include "platform/ui/UIGestureRecognizer.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIStackView.h"
#include "platform/ui/UIViewAnimation.h"
#include "platform/ui/UIVisualEffectView.h"
#include "tests/support/ConsoleCapture.h"
#include "tests/uikit/PopupScreen.h"
#include "uikit/KDPopupViewController.h"
#include "uikit/PopupPresentation.h"

using namespace platform;

namespace {
// The third button has no action, so it can show that such a button only closes. When log is null,
// the first two actions do nothing visible.
KDPopupDataModel threeButtons(KDBackgroundStyle style, std::vector<std::string>* log = nullptr)
{
    // Each action is a closure holding the log pointer and a label. It writes to the log only when
    // its button fires, not when the model is built.
    auto note = [log](std::string what) {
        return [log, what] {
            if (log)
                log->push_back(what);
        };
    };
    return { .title = "Title",
        .description = "Description",
        .buttons = { { "First", KDPopupColor::blue, KDPopupWeight::bold, note("first") },
            { "Second", KDPopupColor::red, KDPopupWeight::medium, note("second") },
            { "Third", KDPopupColor::black, KDPopupWeight::thin, nullptr } },
        .background = style };
}

class PopupKit : public PopupScreen { };

TEST_F(PopupKit, stacksASeparatorAboveEveryButton)
{
    struct Case {
        KDBackgroundStyle style;
        UIColor separator;
    };
    const Case cases[] = {
        { KDBackgroundStyle::light, UIColor::rgb255(219, 219, 219) },
        { KDBackgroundStyle::lightBlur, UIColor::rgb255(219, 219, 219) },
        { KDBackgroundStyle::dark, UIColor::rgb255(84, 84, 88, 0.4) },
        { KDBackgroundStyle::darkblur, UIColor::rgb255(84, 84, 88, 0.4) },
    };
    for (const auto& c : cases) {
        // The background style is traced as its integer value, since it has no text form here.
        SCOPED_TRACE(static_cast<int>(c.style));
        auto popup = KDPopupView::makePopupView(threeButtons(c.style), screen, false);
        auto stack = popup->buttonStackView.lock();
        ASSERT_TRUE(stack);
        const auto& arranged = stack->arrangedSubviews();
        // Three buttons give six arranged views: a separator at each even position and its button
        // right after it, at the odd position.
        ASSERT_EQ(arranged.size(), 6u);
        const char* titles[] = { "First", "Second", "Third" };
        for (std::size_t i = 0; i < arranged.size(); i += 2) {
            auto separator = arranged[i];
            auto button = std::dynamic_pointer_cast<UIButton>(arranged[i + 1]);
            EXPECT_FALSE(std::dynamic_pointer_cast<UIButton>(separator)) << "position " << i;
            ASSERT_TRUE(button) << "position " << i + 1;
            EXPECT_EQ(separator->fixedHeight(), 1.0);
            EXPECT_EQ(separator->backgroundColor(), c.separator);
            EXPECT_EQ(button->fixedHeight(), 48.0);
            // i / 2 turns the stack positions 0, 2 and 4 into the title indices 0, 1 and 2.
            EXPECT_EQ(button->title(UIControlState::normal), titles[i / 2]);
            EXPECT_EQ(button->backgroundColor(), UIColor::clear());
        }
        // Laid out: the lines and buttons keep their heights in the stack.
        popup->setFrame(window->bounds());
        popup->layoutIfNeeded();
        EXPECT_EQ(arranged[0]->frame().height(), 1.0);
        EXPECT_EQ(arranged[1]->frame().height(), 48.0);
        // The last button's bottom edge equals the stack's height, so no separator follows the
        // final button.
        EXPECT_EQ(arranged[5]->frame().maxY(), stack->bounds().height()) << "no line below the last button";
    }
}

TEST_F(PopupKit, buttonColoursAndWeights)
{
    auto popup = KDPopupView::makePopupView(threeButtons(KDBackgroundStyle::light), screen, false);
    struct Expected {
        const char* title;
        UIColor color;
        UIFont::Weight weight;
    };
    // Blue, red and black give these exact RGB values. Bold, medium and thin give semibold, medium
    // and regular, all at 17 pt.
    const Expected expected[] = {
        { "First", UIColor::rgb255(48, 93, 254), UIFont::Weight::semibold },
        { "Second", UIColor::rgb255(254, 48, 64), UIFont::Weight::medium },
        { "Third", UIColor::black(), UIFont::Weight::regular },
    };
    for (const auto& e : expected) {
        SCOPED_TRACE(e.title);
        auto b = button(*popup, e.title);
        ASSERT_TRUE(b);
        EXPECT_EQ(b->titleColor(UIControlState::normal), e.color);
        EXPECT_EQ(b->titleLabel()->font(), UIFont::systemFont(17, e.weight));
    }
}

TEST_F(PopupKit, backgroundStylesSetCardBlurAndTexts)
{
    const UIColor gray = UIColor::rgb255(114, 114, 114);
    struct Case {
        KDBackgroundStyle style;
        bool blurShown;
        std::optional<UIBlurEffect::Style> blur;
        UIColor card, title, description;
    };
    // Blur styles clear the card colour and show the blur view. Plain styles hide the blur and
    // paint the card white or black, and the dark styles also turn both texts white.
    const Case cases[] = {
        { KDBackgroundStyle::light, false, std::nullopt, UIColor::white(), UIColor::black(), gray },
        { KDBackgroundStyle::lightBlur, true, UIBlurEffect::Style::light, UIColor::clear(), UIColor::black(), gray },
        { KDBackgroundStyle::dark, false, std::nullopt, UIColor::black(), UIColor::white(), UIColor::white() },
        { KDBackgroundStyle::darkblur, true, UIBlurEffect::Style::dark, UIColor::clear(), UIColor::white(),
            UIColor::white() },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.style));
        auto popup = KDPopupView::makePopupView(threeButtons(c.style), screen, false);
        auto blur = popup->blurView.lock();
        ASSERT_TRUE(blur);
        EXPECT_EQ(blur->isHidden(), !c.blurShown);
        // A missing effect compares as nullopt, so the plain styles must carry no blur effect at
        // all, not merely a hidden one.
        EXPECT_EQ(blur->effect() ? std::optional(blur->effect()->style) : std::nullopt, c.blur);
        EXPECT_EQ(popup->containerView.lock()->backgroundColor(), c.card);
        EXPECT_EQ(popup->lblTitle.lock()->textColor(), c.title);
        EXPECT_EQ(popup->lblDescription.lock()->textColor(), c.description);
        EXPECT_EQ(popup->lblTitle.lock()->text(), "Title");
        EXPECT_EQ(popup->lblDescription.lock()->text(), "Description");
    }
}

TEST_F(PopupKit, overlayPopupScalesInAndClosesBeforeItsActionRuns)
{
    ConsoleCapture console;
    std::vector<std::string> log;
    auto data = threeButtons(KDBackgroundStyle::light, &log);
    // This replaces note("first"), so the log entry comes from this closure. Its checks run only
    // when the action actually fires.
    data.buttons[0].action = [&] {
        log.push_back("first");
        // The action finds the old popup gone and the back swipe on again.
        EXPECT_FALSE(popupOn());
        EXPECT_TRUE(navigation->interactivePopGestureRecognizer()->isEnabled());
    };
    // Taken as a baseline because the fixture may already have animations running. The popup must
    // add exactly one.
    const auto running = UIViewAnimation::runningCount();
    showPopup(*screen, data, true);
    auto popup = popupOn();
    ASSERT_TRUE(popup);
    EXPECT_TRUE(console.contains("initedFullsize"));
    EXPECT_EQ(popup->superview(), screen->view());
    EXPECT_EQ(popup->bounds().size, window->bounds().size);
    EXPECT_EQ(UIViewAnimation::runningCount(), running + 1) << "the popup scales in";
    EXPECT_FALSE(navigation->interactivePopGestureRecognizer()->isEnabled());
    // The new values are set at once; the scale-in itself runs for 0.2 s.
    loop.advance(0.19);
    EXPECT_EQ(UIViewAnimation::runningCount(), running + 1) << "the scale-in lasts 0.2 s";
    loop.advance(0.02);
    EXPECT_EQ(UIViewAnimation::runningCount(), running) << "and no longer";
    EXPECT_EQ(popup->alpha(), 1.0);
    EXPECT_TRUE(popup->transform().isIdentity());

    tap(button(*popup, "First"));
    // A second event while the popup leaves must not run the action again.
    button(*popup, "First")->sendActions(UIControlEvents::touchUpInside);
    // At 0.05 s the 0.1 s exit is half done, so the popup is still attached and the log is empty.
    // At 0.11 s it is gone and the action has run exactly once, despite the second event.
    loop.advance(0.05);
    EXPECT_EQ(popupOn(), popup) << "the popup leaves over 0.1 s";
    EXPECT_TRUE(log.empty());
    loop.advance(0.06);
    EXPECT_FALSE(popupOn());
    EXPECT_EQ(log, std::vector<std::string> { "first" });
    EXPECT_EQ(popup->alpha(), 1.0) << "the card fades, the popup view itself keeps its alpha";
    EXPECT_EQ(popup->contentView->alpha(), 0.0);
}

TEST_F(PopupKit, popupScreenGoesBeforeTheActionRuns)
{
    bool ran = false;
    auto data = threeButtons(KDBackgroundStyle::light);
    data.buttons[1].action = [&] {
        ran = true;
        EXPECT_FALSE(screen->presentedViewController()) << "the popup screen is gone first";
    };
    showPopup(*screen, data, false);
    auto popupScreen = std::dynamic_pointer_cast<KDPopupViewController>(screen->presentedViewController());
    ASSERT_TRUE(popupScreen);
    EXPECT_EQ(popupScreen->modalPresentationStyle(), UIModalPresentationStyle::overFullScreen)
        << "the calling screen stays visible behind it";
    auto popup = presentedPopup();
    ASSERT_TRUE(popup);
    // fromVC is set on the popup that is shown through the popup screen.
    EXPECT_TRUE(popup->fromVC);
    EXPECT_FALSE(popupOn()) << "the popup lives in the popup screen, not on the calling screen";

    // The first wait lets the presentation finish before the tap. The 0.1 s wait after it lets the
    // popup screen go before the action's own check runs.
    loop.advance(0.2);
    tap(button(*popup, "Second"));
    loop.advance(0.1);
    EXPECT_TRUE(ran);
    EXPECT_FALSE(screen->presentedViewController());
}

// Popups and alerts take turns: one raised while another is on show waits until that one has closed, then
// appears, in the order raised, whichever way each is shown.
TEST_F(PopupKit, popupsAndAlertsRaisedWhileOneIsOnShowWaitTheirTurnInOrder)
{
    // Each popup carries only its title and one OK button without an action, so closing it has no
    // other effect.
    auto titled = [](std::string title) {
        return KDPopupDataModel { title, "", { { "OK", KDPopupColor::blue, KDPopupWeight::bold, {} } },
            KDBackgroundStyle::light };
    };
    // Four are raised back to back: two overlays, one popup screen and one system alert, so the
    // queue covers every way of showing.
    showPopupView(*screen, titled("First"), false, true);
    showPopup(*screen, titled("Second"), false);
    auto alert = UIAlertController::make("Third", std::nullopt, UIAlertController::Style::alert);
    alert->addAction(UIAlertAction::make("OK", UIAlertAction::Style::cancel));
    screen->present(alert, true);
    showPopupView(*screen, titled("Fourth"), false, true);

    // Uses the UI driver to gather the text of every view that is actually shown and matches one
    // of the four titles, so a queued popup does not count.
    auto shownTitles = [&] {
        std::vector<std::string> titles;
        platform::UIDriver driver(window);
        for (const auto& label : driver.views(
                 [](const UIView& v) {
                     return v.visibleText() == "First" || v.visibleText() == "Second" || v.visibleText() == "Third"
                         || v.visibleText() == "Fourth";
                 },
                 platform::UIDriver::Visibility::shown))
            titles.push_back(label->visibleText());
        return titles;
    };
    // Each wait is long enough for the open item to close and the next one in line to appear.
    loop.advance(0.3);
    EXPECT_EQ(shownTitles(), std::vector<std::string> { "First" });
    ASSERT_TRUE(popupOn());
    tap(button(*popupOn(), "OK"));
    loop.advance(0.2);
    EXPECT_EQ(shownTitles(), std::vector<std::string> { "Second" });
    ASSERT_TRUE(presentedPopup());
    tap(button(*presentedPopup(), "OK"));
    loop.advance(0.5);
    EXPECT_EQ(shownTitles(), std::vector<std::string> { "Third" });
    platform::UIDriver driver(window);
    ASSERT_TRUE(driver.tapAlertAction("OK")) << driver.lastError();
    loop.advance(0.5);
    EXPECT_EQ(shownTitles(), std::vector<std::string> { "Fourth" });
    // One removed by its caller before its turn never shows; the turn passes on.
    auto fourth = popupOn();
    ASSERT_TRUE(fourth);
    // Fifth is raised while Fourth is on show, then removed by its caller before its turn comes.
    auto fifth = showPopupView(*screen, titled("Fifth"), false, true);
    fifth->removeFromSuperview();
    tap(button(*fourth, "OK"));
    loop.advance(0.2);
    EXPECT_TRUE(shownTitles().empty());
    // Once the queue is empty, a new popup shows without any advance of the clock.
    showPopupView(*screen, titled("First"), false, false);
    EXPECT_EQ(shownTitles(), std::vector<std::string> { "First" });
}

TEST_F(PopupKit, aButtonWithoutActionOnlyCloses)
{
    showPopup(*screen, threeButtons(KDBackgroundStyle::dark), false);
    auto popup = presentedPopup();
    ASSERT_TRUE(popup);
    tap(button(*popup, "Third"));
    loop.advance(0.1);
    EXPECT_FALSE(screen->presentedViewController());
}

// Escape closes a popup as its "Cancel" button would, whichever way it is shown; one without a "Cancel" stays.
TEST_F(PopupKit, escapeChoosesThePopupsCancelButtonWhereItHasOne)
{
    std::vector<std::string> log;
    // Builds an Update and Cancel popup, shown either as an overlay or in the popup screen. The
    // log records which action ran.
    auto withCancel = [&](bool asOverlay) {
        KDPopupDataModel data { "Update Available", "", {}, KDBackgroundStyle::light };
        data.buttons = { { "Update", KDPopupColor::blue, KDPopupWeight::bold, [&] { log.push_back("update"); } },
            { "Cancel", KDPopupColor::black, KDPopupWeight::medium, [&] { log.push_back("cancel"); } } };
        if (asOverlay)
            showPopupView(*screen, data, false, true);
        else
            showPopup(*screen, data, false);
    };
    for (const bool asOverlay : { true, false }) {
        SCOPED_TRACE(asOverlay ? "overlay" : "popup screen");
        log.clear();
        withCancel(asOverlay);
        loop.advance(0.3);
        UIDriver driver(window);
        // pressEscape reports whether anything handled the key. In the case below, with only OK,
        // it returns false.
        ASSERT_TRUE(driver.pressEscape()) << driver.lastError();
        loop.advance(0.3);
        EXPECT_EQ(log, std::vector<std::string> { "cancel" });
        EXPECT_FALSE(popupOn());
        EXPECT_FALSE(screen->presentedViewController());
    }
    // This popup has only an OK button, so Escape finds no Cancel, goes unhandled, and the popup
    // stays.
    showPopupView(*screen,
        { "Downloads are paused.", "", { { "OK", KDPopupColor::blue, KDPopupWeight::bold, {} } },
            KDBackgroundStyle::light },
        false, true);
    loop.advance(0.3);
    UIDriver driver(window);
    EXPECT_FALSE(driver.pressEscape());
    EXPECT_TRUE(popupOn());
}

TEST_F(PopupKit, popupWithoutButtonsStaysUntilItsCallerRemovesIt)
{
    const auto running = UIViewAnimation::runningCount();
    // With no buttons and the last argument false, no animation starts: the popup is at full alpha
    // and has an identity transform at once.
    auto popup = showPopupView(*screen, { "Downloading", "0%", {}, KDBackgroundStyle::light }, false, false);
    EXPECT_EQ(UIViewAnimation::runningCount(), running) << "shown at once";
    EXPECT_EQ(popup->alpha(), 1.0);
    EXPECT_TRUE(popup->transform().isIdentity());
    EXPECT_TRUE(buttons(*popup).empty());
    // A whole minute of clock time shows that nothing removes it on its own.
    loop.advance(60);
    ASSERT_EQ(popupOn(), popup);
    // The caller reaches it by its tag, writes into it and removes it.
    popupOn()->lblDescription.lock()->setText("42%");
    EXPECT_EQ(popup->lblDescription.lock()->text(), "42%");
    popupOn()->removeFromSuperview();
    EXPECT_FALSE(popupOn());
}
} // namespace
