/*
 * Drives the searched-users history screen, pushed on a navigation container over a plain root,
 * with the "userHistory" key seeded with username, name and picture entries. Each test stores
 * before open or comeBack, since the screen rereads the store on every appearance. The tests cover
 * the title texts and empty view, the delete flow with its question-as-title popup, the back
 * button, an offline tap that later pushes a profile, and a delete that must keep a write the
 * profile made while the list was on show.
 */
#include "tests/histories/HistoryFixture.h"

#include "app/ZPNavigationController.h"
#include "data/LocalStorage.h"
#include "devbackend/Fault.h"
#include "platform/foundation/RunLoop.h"
#include "platform/services/ImageDownloader.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UINavigationController.h"
#include "screens/feeds/ProfileVC.h"
#include "screens/histories/UserHistoryVC.h"
#include "tests/support/SettledWait.h"

using namespace platform;
using nlohmann::json;

namespace {

json user(const std::string& username, const std::string& name, const std::string& picture)
{
    return { { "username", username }, { "name", name }, { "profilePicB64", picture } };
}

json document(std::vector<json> entries) { return { { "history", std::move(entries) } }; }

// The searched-users history pushed on a navigation container, as the find screen's history button does.
class UserHistory : public HistoryFixture {
protected:
    void SetUp() override
    {
        root = std::make_shared<UIViewController>();
        navigation = std::make_shared<ZPNavigationController>();
        navigation->setRootViewController(root);
        show(navigation);
    }

    // A fresh screen each time; advancing by the transition time completes the animated push
    // before any check.
    void open()
    {
        screen = instantiate<UserHistoryVC>("UserHistoryVC");
        ASSERT_TRUE(screen);
        navigation->pushViewController(screen, true);
        driver().advance(UINavigationController::transitionDuration);
    }
    // Another screen pushed over it and popped again: one more appearance.
    void comeBack()
    {
        navigation->pushViewController(std::make_shared<UIViewController>(), false);
        driver().settle();
        navigation->popViewController(false);
        driver().settle();
    }

    std::shared_ptr<UITableView> table() const { return screen->tableView.lock(); }
    bool showsEmptyView() const
    {
        auto empty = screen->emptyView.lock();
        EXPECT_TRUE(empty && table());
        EXPECT_NE(empty->isHidden(), table()->isHidden());
        return !empty->isHidden();
    }
    std::vector<RowSeen> rows() const { return visibleRows(*table()); }
    void swipeAndTapTrash(std::size_t row)
    {
        ASSERT_TRUE(driver().swipeRow(table(), { 0, row })) << driver().lastError();
        ASSERT_TRUE(driver().tapSwipeAction(table(), 0)) << driver().lastError();
    }

    std::shared_ptr<UIViewController> root;
    std::shared_ptr<UINavigationController> navigation;
    std::shared_ptr<UserHistoryVC> screen;
};

// The only entry lacks name and profilePicB64, which makes the whole list unreadable: the empty
// view shows and the stored text stays unchanged.
TEST_F(UserHistory, ShowsTheStoredUsersOrTheEmptyViewAndReloadsWhenComingBack)
{
    storeText("userHistory", R"({"history":[{"username":"alice"}]})");
    open();
    EXPECT_EQ(screen->lblTitle.lock()->text(), "User History");
    EXPECT_EQ(screen->lblEmptyText.lock()->text(), "You haven't searched for a username yet!");
    EXPECT_TRUE(showsEmptyView()) << "an unreadable list counts as empty";
    EXPECT_EQ(storedText("userHistory"), R"({"history":[{"username":"alice"}]})");

    // The feed screen put a profile at the head meanwhile.
    storeJSON("userHistory",
        document({ user("bob", "Bob Sample", jpegBase64(0, 0, 255)), user("alice", "Alice Example", "??") }));
    comeBack();
    EXPECT_FALSE(showsEmptyView());
    EXPECT_EQ(rows(),
        (std::vector<RowSeen> { { "bob", "Bob Sample", "0,0,255" }, { "alice", "Alice Example", "placeholder" } }));
}

TEST_F(UserHistory, DeletingAsksWithTheQuestionAsTitleAndTheLastDeleteShowsTheEmptyView)
{
    auto stored = document({ user("alice", "Alice Example", ""), user("bob", "Bob Sample", "") });
    storeJSON("userHistory", stored);
    open();

    swipeAndTapTrash(0);
    EXPECT_FALSE(table()->swipedRow());
    // Unlike the History tab, the question is the popup's title and its description is empty.
    ASSERT_TRUE(waitForPopup("Are you sure you want to delete?"));
    EXPECT_EQ(popup(), (PopupSeen { "Are you sure you want to delete?", "", { "Delete", "Cancel" } }));
    tapPopupButton("Cancel");
    EXPECT_EQ(storedJSON("userHistory"), stored);
    EXPECT_EQ(rows().size(), 2u);

    swipeAndTapTrash(0);
    ASSERT_TRUE(waitForPopup("Are you sure you want to delete?"));
    tapPopupButton("Delete");
    // Deleting row 0 removes alice and leaves only bob's entry stored.
    EXPECT_EQ(storedJSON("userHistory"), document({ stored["history"][1] }));
    EXPECT_EQ(rows(), (std::vector<RowSeen> { { "bob", "Bob Sample", "placeholder" } }));

    swipeAndTapTrash(0);
    ASSERT_TRUE(waitForPopup("Are you sure you want to delete?"));
    tapPopupButton("Delete");
    EXPECT_EQ(storedJSON("userHistory"), document({}));
    EXPECT_TRUE(showsEmptyView());
    EXPECT_FALSE(table()->isEditing());
}

TEST_F(UserHistory, ComingBackClosesAnOpenSwipeAndTheBackButtonPops)
{
    storeJSON("userHistory", document({ user("alice", "Alice Example", "") }));
    open();
    ASSERT_TRUE(driver().swipeRow(table(), { 0, 0 })) << driver().lastError();
    comeBack();
    EXPECT_FALSE(table()->isEditing());
    EXPECT_FALSE(table()->swipedRow());

    // Collects the shown buttons carrying the history-back image; there must be exactly one, and
    // tapping it pops back to the root once the transition time has passed.
    auto backButtons = driver().views(
        [](const UIView& view) {
            auto* button = dynamic_cast<const UIButton*>(&view);
            return button && button->currentImage() && button->currentImage()->assetName() == "history-back";
        },
        UIDriver::Visibility::shown);
    ASSERT_EQ(backButtons.size(), 1u);
    ASSERT_TRUE(driver().tap(backButtons.front())) << driver().lastError();
    driver().advance(UINavigationController::transitionDuration);
    EXPECT_EQ(navigation->viewControllers().size(), 1u);
    EXPECT_EQ(navigation->topViewController(), root);
}

// Offline, a tap gives the popup, deselects the row, leaves the list alone and sends no request;
// once online, Try Again logs the username and pushes a profile screen for alice.
TEST_F(UserHistory, OfflineTapAsksToTryAgainAndOpensTheProfileOnceConnected)
{
    storeJSON("userHistory", document({ user("alice", "Alice Example", "") }));
    open();
    network.setOffline();
    ASSERT_TRUE(driver().selectRow(table(), { 0, 0 })) << driver().lastError();
    ASSERT_TRUE(waitForPopup("Connection Error"));
    EXPECT_EQ(popup(),
        (PopupSeen { "Connection Error", "Please check your internet connection.", { "Try Again", "Cancel" } }));
    EXPECT_FALSE(table()->indexPathForSelectedRow());
    EXPECT_EQ(rows().size(), 1u) << "the list does not change";
    ASSERT_TRUE(waitUntilSettled(env));
    EXPECT_TRUE(env.primary.requests().empty());

    network.setOnline();
    tapPopupButton("Try Again");
    EXPECT_TRUE(console.contains("NewInputText: alice"));
    std::shared_ptr<ProfileVC> profile;
    ASSERT_TRUE(driver().runUntil([&] {
        profile = std::dynamic_pointer_cast<ProfileVC>(navigation->topViewController());
        return profile && !navigation->isTransitioning();
    })) << driver().dump();
    EXPECT_EQ(profile->userInfo.username, std::optional<std::string>("alice"));
    EXPECT_EQ(profile->screenType, ProfileVC::ScreenType::profile);
}

// The profile opened from a row is still alive while the back animation runs; its picture arrives then and
// moves the user to the head after this list was read again. A delete made next keeps that write.
TEST_F(UserHistory, ADeleteAfterGoingBackKeepsTheEntryThatTheProfileWroteMeanwhile)
{
    // The picture must come from the network, late.
    platform::ImageDownloader::shared().cache()->clearMemory();
    // Every media request waits 400 ms, so the profile's picture arrives only after the back
    // animation has started.
    env.primary.faults().setAlways(
        devbackend::Endpoint::media, devbackend::Fault::delay(std::chrono::milliseconds(400)));
    storeJSON("userHistory", document({ user("bob", "Bob Sample", ""), user("alice", "Old Name", "") }));
    open();
    // Row 1 is alice under an old name; the profile opened from it writes her to the head of the
    // store once her picture loads.
    ASSERT_TRUE(driver().selectRow(table(), { 0, 1 })) << driver().lastError();
    ASSERT_TRUE(driver().runUntil([&] {
        return std::dynamic_pointer_cast<ProfileVC>(navigation->topViewController()) && !navigation->isTransitioning();
    })) << driver().dump();
    // bob still heads the store while the profile shows, which proves the picture is still
    // pending.
    EXPECT_EQ(loadUserHistory()->front().username, "bob") << "the picture came too early for this test";

    // Back, and the picture arrives while the back animation runs (the clock stands still meanwhile).
    navigation->popViewController(true);
    driver().settle();
    // Runs the main loop with the clock held still until alice heads the store, so the profile's
    // write lands after the screen reread the list.
    ASSERT_TRUE(platform::RunLoop::main()->runUntil(
        [] { return loadUserHistory().value_or(std::vector<UserHistoryModel> {}).front().username == "alice"; }, 10,
        false));
    driver().advance(UINavigationController::transitionDuration);
    ASSERT_EQ(navigation->topViewController(), screen);
    // The rows still show bob first, from the read made when the screen reappeared.
    EXPECT_EQ(rows().front().title, "bob") << "the rows were read before the picture came";

    // Deleting row 0 (bob) must act on the list stored now, so alice keeps her new name and
    // picture.
    swipeAndTapTrash(0);
    ASSERT_TRUE(waitForPopup("Are you sure you want to delete?"));
    tapPopupButton("Delete");
    const auto stored = storedJSON("userHistory")["history"];
    ASSERT_EQ(stored.size(), 1u) << stored;
    EXPECT_EQ(stored[0]["username"], "alice");
    EXPECT_EQ(stored[0]["name"], "Alice Example") << "the profile's write was lost";
    EXPECT_NE(stored[0]["profilePicB64"], "");
    EXPECT_EQ(rows().size(), 1u);
    EXPECT_EQ(rows().front().title, "alice");
    EXPECT_EQ(rows().front().description, "Alice Example");
}

} // namespace
