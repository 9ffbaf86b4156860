/*
 * Tests the offers the find screen makes at its first load: the move-app promotion, the update
 * prompt and the maintenance notice. The fixture constructor sets full mode, a lastVersion that
 * differs from the app's and a maintenance text, so both popups are due by default. moveApp builds
 * a record meant to be shown to every user. Each test varies that record, the status texts or
 * Settings, takes an exit and then checks promotions(), popups() and the overlay on the tab frame.
 */
#include "platform/foundation/Settings.h"
#include "platform/foundation/UserDefaults.h"
#include "tests/find/FindFixture.h"
#include "uikit/AppVersion.h"

using namespace platform;

namespace {
// Popups read "title / message [ buttons ]". The maintenance notice has an empty message.
const std::string updatePopup = "Update Available / Please update the app to use the new features. [ Update Cancel ]";
const std::string maintenancePopup = "Back at noon /  [ OK ]";

// dontShowID "lumen-1" is the one whose user default "ds-lumen-1" the exit test clears and then
// checks.
MoveApp moveApp(std::optional<bool> showToAllUsers = true)
{
    MoveApp app;
    app.show = true;
    app.showToAllUsers = showToAllUsers;
    app.title = "Meet Lumen";
    app.appURL = "https://apps.example.com/lumen";
    app.dontShowID = "lumen-1";
    return app;
}

// At its first load the find screen offers the move-app promotion (queued), then the update prompt and the
// maintenance notice; the last two follow the promotion only when it was closed with its close button.
class LaunchPromotion : public FindFixture {
protected:
    LaunchPromotion()
    {
        setFullMode(true);
        // Any non-empty text other than appVersion() makes the update prompt due, as the table in
        // updatePromptAndMaintenanceByTheirTexts shows.
        appStatus.lastVersion = "99.0";
        appStatus.baseMaintenanceText = "Back at noon";
    }
    // The overlay is looked up by the popup tag on the tab frame's view, not on the screen's view.
    std::shared_ptr<UIView> updateOverlay() const { return frame->view()->viewWithTag(KDPopupView::popupTag); }
};

TEST_F(LaunchPromotion, closeLetsTheUpdatePromptAndMaintenanceFollow)
{
    appStatus.moveApp = moveApp();
    open();
    ASSERT_EQ(promotions().size(), 1u);
    auto promotion = promotions().front();
    EXPECT_EQ(promotion->lblTitle.lock()->text(), "Meet Lumen");
    EXPECT_TRUE(popups().empty()) << "nothing else while the promotion is up";

    ASSERT_TRUE(driver->tap(promotion->btnClose.lock())) << driver->lastError();
    // 0.05 s after closing is too early for anything. Another 0.3 s and a settle let the promotion
    // leave and the update prompt follow.
    driver->advance(0.05);
    EXPECT_TRUE(popups().empty()) << "the update check waits for the promotion to be gone";
    driver->advance(0.3);
    driver->settle();
    EXPECT_TRUE(promotions().empty());
    // One at a time, in the order raised: the update prompt on the tab frame, then the maintenance notice.
    EXPECT_EQ(popups(), (std::vector<std::string> { updatePopup }));
    EXPECT_TRUE(updateOverlay());
    tapPopupButton("Update");
    // Update opens the store page address taken from Settings.
    EXPECT_EQ(opener.opened(), std::vector { Settings::shared().string("storePageURL") });
    // The maintenance notice appears only after the update prompt is dismissed.
    EXPECT_EQ(popups(), (std::vector<std::string> { maintenancePopup }));
    tapPopupButton("OK");
    EXPECT_TRUE(popups().empty());
}

TEST_F(LaunchPromotion, promotionIsQueuedAfterTheScreenHasLoaded)
{
    appStatus.moveApp = moveApp();
    auto board = UIStoryboard::load("Main");
    // Loads the frame and the screen with no driver showing them, so nothing queued has run yet.
    frame = board.value()->instantiate<ZPTabBarController>("ZPTabBarController");
    frame->loadViewIfNeeded();
    screen()->loadViewIfNeeded();
    EXPECT_TRUE(promotions().empty()) << "queued, not shown while loading";
    // Showing the frame and settling runs the queued promotion.
    driver = std::make_unique<UIDriver>(UIDriver::showing(frame));
    driver->settle();
    EXPECT_EQ(promotions().size(), 1u);
}

TEST_F(LaunchPromotion, theOtherExitsEndTheLaunchOffers)
{
    for (const char* exit : { "Download Now", "Don't Show Again" }) {
        SCOPED_TRACE(exit);
        // Cleared before each exit so that an earlier run cannot suppress the promotion.
        UserDefaults::standardUserDefaults().removeObject("ds-lumen-1");
        RecordingURLOpener caseOpener { { "https" } };
        appStatus.moveApp = moveApp();
        open();
        ASSERT_EQ(promotions().size(), 1u);
        tapPopupButton(exit);
        driver->advance(0.5);
        EXPECT_TRUE(promotions().empty());
        EXPECT_TRUE(popups().empty());
        // Neither exit may leave an update overlay behind.
        EXPECT_FALSE(updateOverlay());
    }
    // The key written by "Don't Show Again" is still set after the loop.
    EXPECT_TRUE(UserDefaults::standardUserDefaults().boolean("ds-lumen-1"));
    // A second launch after "Don't Show Again": no promotion, the offers at once (the notice after the prompt).
    open();
    EXPECT_TRUE(promotions().empty());
    EXPECT_EQ(popups(), (std::vector<std::string> { updatePopup }));
}

TEST_F(LaunchPromotion, noPromotionUnlessShownToAllUsers)
{
    struct Case {
        const char* name;
        std::optional<MoveApp> app;
    };
    MoveApp hidden = moveApp();
    hidden.show = false;
    MoveApp bare;
    // In each of these cases no promotion appears and the update prompt comes up at once.
    const Case cases[] = {
        { "showToAllUsers false", moveApp(false) },
        { "showToAllUsers absent", moveApp(std::nullopt) },
        { "show false", hidden },
        { "all fields absent", bare },
        { "no move-app record", std::nullopt },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        appStatus.moveApp = c.app;
        open();
        EXPECT_TRUE(promotions().empty());
        EXPECT_EQ(popups(), (std::vector<std::string> { updatePopup })) << "the maintenance notice waits for it";
    }
}

TEST_F(LaunchPromotion, updatePromptAndMaintenanceByTheirTexts)
{
    struct Case {
        const char* name;
        std::optional<std::string> lastVersion;
        std::optional<std::string> maintenance;
        std::vector<std::string> shown;
    };
    // Absent or differing lastVersion shows the prompt, while empty or equal shows nothing. Empty
    // maintenance text shows nothing, and with both due only the prompt is up at first.
    const Case cases[] = {
        { "lastVersion absent", std::nullopt, std::nullopt, { updatePopup } },
        { "lastVersion empty", "", std::nullopt, {} },
        { "lastVersion equal to the app's", appVersion(), std::nullopt, {} },
        { "lastVersion older: any other text counts", "0.1", std::nullopt, { updatePopup } },
        { "maintenance empty", appVersion(), "", {} },
        { "maintenance only", appVersion(), "Back at noon", { maintenancePopup } },
        { "both: the maintenance notice waits for the update prompt", "0.1", "Back at noon", { updatePopup } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        appStatus.lastVersion = c.lastVersion;
        appStatus.baseMaintenanceText = c.maintenance;
        open();
        EXPECT_EQ(popups(), c.shown);
    }
}

TEST_F(LaunchPromotion, aStorePageThatFormsNoURLOpensNothing)
{
    // The shipped value is saved and restored at the end, so later tests see it again.
    const auto shipped = Settings::shared().value("storePageURL");
    Settings::shared().set("storePageURL", "not a link");
    // Without maintenance text only the update prompt is up to be tapped.
    appStatus.baseMaintenanceText.reset();
    open();
    tapPopupButton("Update");
    EXPECT_TRUE(opener.opened().empty());
    Settings::shared().set("storePageURL", shipped);
}
} // namespace
