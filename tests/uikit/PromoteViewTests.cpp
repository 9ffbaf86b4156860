/*
 * Tests the promotion card that showPromoteView lays over a screen: how it scales in, its three
 * ways out, promotions with odd fields, and the nib fallback when no promotion exists. The fixture
 * and the card share the global appStatus, whose moveApp the card reads. The fixture resets
 * appStatus on the way in and on the way out, and points the user defaults at a scratch folder.
 * Animation time passes only through loop.advance, so each test steps the clock past a 0.2 s entry
 * or a 0.1 s exit before it checks the result.
 */
#include "data/StatusBase.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/UIGestureRecognizer.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIViewAnimation.h"
#include "tests/support/ConsoleCapture.h"
#include "tests/support/RecordingURLOpener.h"
#include "tests/support/ScratchFolder.h"
#include "tests/uikit/PopupScreen.h"
#include "uikit/KDPromoteView.h"

using namespace platform;

namespace {
// Every field is set, so each label and both buttons get text; the exits store the dismissal under
// "ds-abc", built from dontShowID "abc".
MoveApp fullPromotion()
{
    MoveApp app;
    app.show = true;
    app.showToAllUsers = true;
    app.title = "Meet Lumen";
    app.description = "Edit your clips in seconds.";
    app.appName = "Lumen";
    app.appSubtitle = "Video editor";
    app.appURL = "https://apps.example.com/lumen";
    app.dontShowID = "abc";
    return app;
}

// The promotion over a screen inside a navigation container, with the user defaults in a scratch folder and
// the URL opener recording what would open.
class PromoteView : public PopupScreen {
protected:
    PromoteView()
    {
        // The defaults must point into the scratch folder before anything reads them, so no stored
        // "ds-" key leaks in from another run.
        UserDefaults::resetStandardUserDefaults(scratch / "defaults");
        appStatus = StatusBase {};
        appStatus.moveApp = fullPromotion();
    }
    // appStatus is global, so it is cleared here; otherwise a later test would start with this
    // test's promotion.
    ~PromoteView() override { appStatus = StatusBase {}; }

    // Only the direct subviews are searched, and the first KDPromoteView wins; the result is
    // nullptr when the card is not a direct child.
    std::shared_ptr<KDPromoteView> promotionOn(UIView& view) const
    {
        for (const auto& subview : view.subviews())
            if (auto found = std::dynamic_pointer_cast<KDPromoteView>(subview))
                return found;
        return nullptr;
    }
    bool backSwipeOn() const { return navigation->interactivePopGestureRecognizer()->isEnabled(); }
    static std::shared_ptr<UIButton> outletButton(const std::weak_ptr<UIButton>& outlet) { return outlet.lock(); }
    // Every "ds-" key the defaults folder holds a file for would show here; the key itself is checked by value.
    static bool storedDontShow(const std::string& id)
    {
        // This checks only that the key is present; its stored value is read with boolean() where
        // it matters.
        return UserDefaults::standardUserDefaults().object("ds-" + id).has_value();
    }

    ScratchFolder scratch;
    RecordingURLOpener opener { { "https" } };
    ConsoleCapture console;
};

TEST_F(PromoteView, scalesInOverTheWholeScreenWithTheBackSwipeOff)
{
    // Other animations may already be running, so the count is taken relative to this baseline.
    const auto running = UIViewAnimation::runningCount();
    auto view = showPromoteView(*screen, {});
    ASSERT_EQ(promotionOn(*screen->view()), view);
    EXPECT_TRUE(console.contains("initedFullsize"));
    EXPECT_EQ(view->frame(), window->bounds());
    EXPECT_EQ(view->tag(), 0);
    EXPECT_FALSE(backSwipeOn());
    // Headless views take their final values at once; the animation's life shows its duration.
    EXPECT_EQ(UIViewAnimation::runningCount(), running + 1);
    // Advancing 0.15 s and then 0.06 s brackets the 0.2 s scale-in: the card is still animating
    // after 0.15 s and done after 0.21 s.
    loop.advance(0.15);
    EXPECT_EQ(UIViewAnimation::runningCount(), running + 1) << "the view scales in over 0.2 s";
    loop.advance(0.06);
    EXPECT_EQ(UIViewAnimation::runningCount(), running);
    EXPECT_EQ(view->alpha(), 1.0);
    EXPECT_TRUE(view->transform().isIdentity());
    EXPECT_EQ(view->contentView->frame(), view->bounds());

    EXPECT_EQ(view->lblAppTitle.lock()->text(), "Lumen");
    EXPECT_EQ(view->lblAppSubtitle.lock()->text(), "Video editor");
    EXPECT_EQ(view->lblTitle.lock()->text(), "Meet Lumen");
    EXPECT_EQ(view->lblDescription.lock()->text(), "Edit your clips in seconds.");
    EXPECT_EQ(outletButton(view->btnPrimary)->title(UIControlState::normal), "Download Now");
    EXPECT_EQ(outletButton(view->btnSecondary)->title(UIControlState::normal), "Don't Show Again");
    EXPECT_FALSE(outletButton(view->btnSecondary)->isHidden());
}

// Each way out scales the card away over 0.1 s, then removes the view, turns the back swipe on and only then
// does its own work; only the close button hands control back to the caller.
TEST_F(PromoteView, theThreeExits)
{
    // button is a member pointer to the outlet, so one loop can tap a different button in each
    // case; opened, stored and cancelRuns are what must be true once the exit ends.
    struct Case {
        const char* name;
        std::weak_ptr<UIButton> KDPromoteView::*button;
        std::vector<std::string> opened;
        bool stored;
        int cancelRuns;
    };
    const Case cases[] = {
        { "Download Now", &KDPromoteView::btnPrimary, { "https://apps.example.com/lumen" }, false, 0 },
        { "Don't Show Again", &KDPromoteView::btnSecondary, {}, true, 0 },
        { "close", &KDPromoteView::btnClose, {}, false, 1 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh recorder for each case gives each case an empty list of opened URLs.
        RecordingURLOpener caseOpener { { "https" } };
        // The "Don't Show Again" case stores "ds-abc", so it is removed here; otherwise the close
        // case after it would see a stored key.
        UserDefaults::standardUserDefaults().removeObject("ds-abc");
        int cancelRuns = 0;
        std::shared_ptr<KDPromoteView> view;
        // The closure captures view by reference and reads it only when the exit runs, which is
        // after the assignment here has completed.
        view = showPromoteView(*screen, [&] {
            ++cancelRuns;
            EXPECT_FALSE(view->superview()) << "the caller continues only once the view is gone";
            EXPECT_TRUE(backSwipeOn());
        });
        // This lets the 0.2 s scale-in finish before the tap.
        loop.advance(0.2);
        tap(outletButton((*view).*c.button));
        // A second tap while the card leaves must not run a second exit.
        outletButton((*view).*c.button)->sendActions(UIControlEvents::touchUpInside);
        // 0.05 s is half the 0.1 s exit, so none of the exit's work may have happened yet.
        loop.advance(0.05);
        EXPECT_EQ(promotionOn(*screen->view()), view) << "the card leaves over 0.1 s";
        EXPECT_FALSE(backSwipeOn());
        EXPECT_EQ(cancelRuns, 0);
        EXPECT_TRUE(caseOpener.opened().empty());
        EXPECT_FALSE(storedDontShow("abc"));
        // 0.05 + 0.06 = 0.11 s, which is past the exit, so its work must now be done exactly once.
        loop.advance(0.06);
        EXPECT_FALSE(promotionOn(*screen->view()));
        EXPECT_TRUE(backSwipeOn());
        EXPECT_EQ(view->contentView->alpha(), 0.0);
        EXPECT_EQ(cancelRuns, c.cancelRuns);
        EXPECT_EQ(caseOpener.opened(), c.opened);
        EXPECT_EQ(storedDontShow("abc"), c.stored);
        EXPECT_EQ(UserDefaults::standardUserDefaults().boolean("ds-abc"), c.stored);
    }
}

TEST_F(PromoteView, oddPromotionsCloseWithoutOpening)
{
    // Each case pairs appURL and dontShowID values with whether the secondary button hides and
    // whether a "ds-" key reaches disk.
    struct Case {
        const char* name;
        std::optional<std::string> appURL;
        std::optional<std::string> dontShowID;
        bool secondaryHidden;
        bool stores; // "Don't Show Again" stores the identifier, whatever its text
    };
    const Case cases[] = {
        { "absent fields", std::nullopt, std::nullopt, false, false },
        { "empty identifier and link", "", "", true, false },
        { "a link that forms no URL", "not a link", "x y", false, true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MoveApp app;
        app.appURL = c.appURL;
        app.dontShowID = c.dontShowID;
        // Only the link and the identifier are set, so every text field is absent and every label
        // must stay empty.
        appStatus.moveApp = app;
        auto first = showPromoteView(*screen, {});
        auto second = showPromoteView(*screen, {});
        loop.advance(0.2);
        EXPECT_EQ(outletButton(first->btnSecondary)->isHidden(), c.secondaryHidden);
        EXPECT_EQ(first->lblTitle.lock()->text().value_or(""), "") << "an absent field leaves the label empty";
        // The views stack; each closes on its own, the later one first since it is on top.
        tap(outletButton(second->btnPrimary));
        loop.advance(0.11);
        EXPECT_FALSE(second->superview());
        EXPECT_EQ(promotionOn(*screen->view()), first);
        // A hidden secondary button is not tapped; the close action is called directly instead.
        if (c.secondaryHidden)
            first->btnCloseAct();
        else
            tap(outletButton(first->btnSecondary));
        loop.advance(0.11);
        EXPECT_FALSE(first->superview());
        // Neither exit opens anything: an absent, empty or unparsable link gives no URL to open.
        EXPECT_TRUE(opener.opened().empty());
        const auto defaults = scratch / "defaults";
        UserDefaults::standardUserDefaults().synchronize(); // what is set reaches the disk in the background
        // Checking whether the folder holds any file catches any key that was written, whatever
        // identifier it was built from.
        const bool stored = std::filesystem::exists(defaults) && !std::filesystem::is_empty(defaults);
        EXPECT_EQ(stored, c.stores);
        if (c.stores) {
            EXPECT_TRUE(UserDefaults::standardUserDefaults().boolean("ds-" + *c.dontShowID));
        }
    }
}

// The card reads appStatus when a button is tapped, not when the card is shown: after the swap,
// the tap stores "ds-later" rather than "ds-abc", and the next card opens the replaced link.
TEST_F(PromoteView, buttonsActOnThePromotionHeldAtTheTap)
{
    auto view = showPromoteView(*screen, {});
    loop.advance(0.2);
    auto replaced = fullPromotion();
    replaced.dontShowID = "later";
    replaced.appURL = "https://apps.example.com/later";
    appStatus.moveApp = replaced;
    tap(outletButton(view->btnSecondary));
    loop.advance(0.11);
    EXPECT_TRUE(UserDefaults::standardUserDefaults().boolean("ds-later"));
    EXPECT_FALSE(storedDontShow("abc"));

    auto again = showPromoteView(*screen, {});
    loop.advance(0.2);
    tap(outletButton(again->btnPrimary));
    loop.advance(0.11);
    EXPECT_EQ(opener.opened(), std::vector<std::string> { "https://apps.example.com/later" });
}

TEST_F(PromoteView, withoutAPromotionTheNibContentStays)
{
    appStatus.moveApp.reset();
    // With moveApp reset, the card keeps the content loaded from its nib, and the secondary button
    // stays visible.
    auto view = KDPromoteView::makePromoteView(screen, {});
    ASSERT_TRUE(view->contentView);
    EXPECT_FALSE(outletButton(view->btnSecondary)->isHidden());
    EXPECT_EQ(view->kCONTENT_XIB_NAME, "KDPromoteView");
}
} // namespace
