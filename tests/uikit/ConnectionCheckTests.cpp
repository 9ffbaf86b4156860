/*
 * Tests the connection gate, which runs an action at once when the fake network reports a usable
 * connection and otherwise presents a two-button error popup for retrying or dropping the check.
 * The fixture counts each run of the action in runs. check() starts the gate on the fixture's
 * screen. expectConnectionPopup() checks the popup's texts, button order, fonts and colours.
 * tapOnPopup() waits, taps a button by title, then waits again so the dismissal and any retry can
 * happen.
 */
#include "backend/Reachability.h"
#include "platform/ui/UILabel.h"
#include "tests/support/FakeNetwork.h"
#include "tests/uikit/PopupScreen.h"
#include "uikit/PopupPresentation.h"

using namespace platform;

namespace {
class ConnectionCheck : public PopupScreen {
protected:
    // The tests set this offline, online or to raw flags before calling check(), so each case
    // picks what the gate sees.
    FakeNetwork network;
    int runs = 0;

    void check()
    {
        Reachability::checkConnection(*screen, [this] { ++runs; });
    }
    void expectConnectionPopup()
    {
        auto popup = presentedPopup();
        ASSERT_TRUE(popup);
        EXPECT_EQ(popup->lblTitle.lock()->text(), "Connection Error");
        EXPECT_EQ(popup->lblDescription.lock()->text(), "Please check your internet connection.");
        auto shown = buttons(*popup);
        ASSERT_EQ(shown.size(), 2u);
        EXPECT_EQ(shown[0]->currentTitle(), "Try Again");
        EXPECT_EQ(shown[0]->titleLabel()->font().weight(), UIFont::Weight::semibold);
        EXPECT_EQ(shown[1]->currentTitle(), "Cancel");
        EXPECT_EQ(shown[1]->titleLabel()->font().weight(), UIFont::Weight::regular);
        EXPECT_EQ(shown[1]->titleColor(UIControlState::normal), KDPopupView::popupButtonColor(KDPopupColor::blue));
    }
    void tapOnPopup(const std::string& title)
    {
        // The first wait lets the presented popup settle before the tap. The 0.1 s wait after the
        // tap lets the dismissal, and then any retry or action, run.
        loop.advance(0.2);
        auto popup = presentedPopup();
        ASSERT_TRUE(popup);
        tap(button(*popup, title));
        loop.advance(0.1);
    }
};

TEST_F(ConnectionCheck, connectedRunsTheActionAtOnce)
{
    check();
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(screen->presentedViewController());
}

TEST_F(ConnectionCheck, tryAgainRepeatsTheCheckUntilConnected)
{
    network.setOffline();
    check();
    EXPECT_EQ(runs, 0);
    expectConnectionPopup();

    tapOnPopup("Try Again");
    EXPECT_EQ(runs, 0);
    expectConnectionPopup();

    network.setOnline();
    tapOnPopup("Try Again");
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(screen->presentedViewController());
}

TEST_F(ConnectionCheck, connectionThatMustFirstBeSetUpCountsAsOffline)
{
    // Reachable, but a connection must first be set up: the gate must still take this as offline.
    network.setFlags(NetworkReachabilityFlags { .reachable = true, .connectionRequired = true });
    check();
    EXPECT_EQ(runs, 0);
    expectConnectionPopup();
}

TEST_F(ConnectionCheck, cancelDropsTheAction)
{
    network.setOffline();
    check();
    // Coming back online before Cancel is tapped shows that Cancel does not check again. The
    // action stays unrun even a second later.
    network.setOnline();
    tapOnPopup("Cancel");
    loop.advance(1);
    EXPECT_EQ(runs, 0);
    EXPECT_FALSE(screen->presentedViewController());
}

TEST_F(ConnectionCheck, screensThatTestThemselvesShowTheSamePopup)
{
    network.setOffline();
    // A popup built directly by connectionErrorPopup must look the same as the one check() raises,
    // and Try Again must run its action once online.
    showPopup(*screen, connectionErrorPopup(*screen, [this] { ++runs; }), false);
    expectConnectionPopup();
    network.setOnline();
    tapOnPopup("Try Again");
    EXPECT_EQ(runs, 1);
}
} // namespace
