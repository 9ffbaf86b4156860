// The app as main() starts it, against the stand-in backend, driven along the roads a person takes; at each
// state on the way the window is drawn off screen and looked at for what a person would call broken
// (tests/desktop/ScreenCheck).
#include "app/AppClasses.h"
#include "app/AppDelegate.h"
#include "app/ZPNavigationController.h"
#include "app/ZPTabBarController.h"
#include "data/LocalStorage.h"
#include "platform/desktop/DesktopTextMeasurer.h"
#include "platform/desktop/PhoneWindow.h"
#include "platform/foundation/Settings.h"
#include "platform/services/ImageViewLoading.h"
#include "platform/services/UIPasteboard.h"
#include "platform/ui/TextMeasurer.h"
#include "platform/ui/UIAlertController.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UICollectionView.h"
#include "platform/ui/UIDriver.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UITableView.h"
#include "platform/ui/UITextField.h"
#include "platform/ui/UIWindow.h"
#include "screens/carousel/CarouselDetailVC.h"
#include "screens/collections/CollectionDetailVC.h"
#include "screens/collections/CollectionsVC.h"
#include "screens/collections/SelectCollectionVC.h"
#include "screens/feeds/ProfileVC.h"
#include "screens/find/FindVC.h"
#include "screens/histories/HistoryVC.h"
#include "screens/histories/UserHistoryVC.h"
#include "screens/post/VideoDetailVC.h"
#include "tests/desktop/DesktopTestSupport.h"
#include "tests/desktop/ScreenCheck.h"
#include "tests/support/BackendEnvironment.h"
#include "tests/support/FakeNetwork.h"
#include "tests/support/RecordingURLOpener.h"
#include "tests/support/ShownPopup.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace platform;
using nlohmann::json;

namespace {

// Builds a post link from an id; find() accepts such links, and the tests expect each one to open
// a post screen.
std::string postLink(const std::string& id) { return "https://www.tiktok.com/@alice/video/" + id; }
const std::string alicesVideo = "7300000000000000001";
const std::string alicesPhoto = "7300000000000000005";

bool loadsPicture(UIView& view)
{
    // True while any image view in the subtree still has a load task; the search is depth-first
    // and stops at the first one found.
    if (auto picture = dynamic_cast<UIImageView*>(&view); picture && imageLoadTask(*picture))
        return true;
    for (const auto& child : view.subviews())
        if (loadsPicture(*child))
            return true;
    return false;
}

class ScreenStates : public testing::Test {
protected:
    ScreenStates()
    {
        qtApplication();
        linkAppClasses();
        // Texts are measured with the fonts they are drawn with, as in the window.
        TextMeasurer::setCurrent(std::make_shared<DesktopTextMeasurer>());
        // Each global set here is undone or replaced in the destructor, so one test's settings do
        // not reach the next.
        Settings::shared().set("photoLibraryAuthorization", "authorized");
        UIPasteboard::generalPasteboard().setStore(std::make_shared<MemoryPasteboardStore>());
        opener.setOpenableSchemes({ "https", "itms-apps" });
    }
    ~ScreenStates() override
    {
        // The phone goes before the application is reset, and the loop then runs until idle so
        // work queued by the teardown finishes before the globals are restored.
        phone.reset();
        UIApplication::shared().reset();
        env.loop.runUntilIdle();
        TextMeasurer::setCurrent(nullptr);
        Settings::shared().remove("photoLibraryAuthorization");
        UIPasteboard::generalPasteboard().setStore(std::make_shared<MemoryPasteboardStore>());
    }

    void setStatus(const json& status)
    {
        // Both backends get the same status, so whichever one the app asks gives the same answer.
        env.primary.setStatusJSON(status.dump());
        env.secondary.setStatusJSON(status.dump());
    }

    // Launches as main() does and waits for the tab frame (or, with `popups`, for that many launch popups).
    void launch(std::size_t popups = 0)
    {
        delegate = std::make_shared<AppDelegate>();
        // These ASSERTs return from launch() only; callers go on after a failure.
        ASSERT_TRUE(UIApplication::shared().launch(delegate));
        phone = std::make_unique<PhoneWindow>(delegate->window());
        // frame() is null until the root controller is the tab frame, so the wait also covers the
        // window's first root; it waits up to waitFor's default of 30.
        ASSERT_TRUE(waitFor([&] { return frame() && shownPopups(driver()).size() >= popups; })) << driver().dump();
    }

    // A new driver over the window each call, so helpers never hold one across changes to the
    // window.
    UIDriver driver() const { return UIDriver(delegate->window()); }
    // Lets queued work, animations and picture loads finish.
    void settle()
    {
        auto d = driver();
        d.settle();
        // The loop is advanced by 1 to let timed work fire; then it waits up to 20 for picture
        // loads, and settles again for layout those loads set off.
        env.loop.advance(1);
        EXPECT_TRUE(env.loop.runUntil([&] { return !loadsPicture(*delegate->window()); }, 20));
        d.settle();
    }
    bool waitFor(const std::function<bool()>& done, double seconds = 30)
    {
        // Settles even when the condition was not reached, then returns whether it was.
        const bool reached = env.loop.runUntil(done, seconds);
        settle();
        return reached;
    }

    std::shared_ptr<ZPTabBarController> frame() const
    {
        return std::dynamic_pointer_cast<ZPTabBarController>(delegate->window()->rootViewController());
    }
    std::shared_ptr<ZPNavigationController> tab(std::size_t index) const
    {
        // at() throws on a tab index past the frame's screens.
        return std::dynamic_pointer_cast<ZPNavigationController>(frame()->viewControllers().at(index));
    }
    template <class Screen> std::shared_ptr<Screen> top(std::size_t index) const
    {
        return std::dynamic_pointer_cast<Screen>(tab(index)->topViewController());
    }
    std::shared_ptr<FindVC> findScreen() const
    {
        // The stack's first screen rather than its top one, so this still finds the find screen
        // while another screen is pushed over it.
        return std::dynamic_pointer_cast<FindVC>(tab(0)->viewControllers().front());
    }

    void tap(const std::shared_ptr<UIView>& view)
    {
        auto d = driver();
        ASSERT_TRUE(d.tap(view)) << d.lastError();
        settle();
    }
    void selectTab(std::size_t index)
    {
        auto d = driver();
        ASSERT_TRUE(d.selectTab(frame(), index)) << d.lastError();
        settle();
    }
    // Types `input` into the find screen and taps Find.
    void find(const std::string& input)
    {
        auto screen = findScreen();
        auto field = screen->textField.lock();
        auto d = driver();
        // The steps run in order and stop at the first that fails, and lastError() reports that
        // one.
        ASSERT_TRUE(d.tap(field) && d.clear(field) && d.type(field, input)) << d.lastError();
        tap(screen->btnFind.lock());
    }
    void back()
    {
        auto d = driver();
        // The back button is found by the action it sends, not by its title.
        ASSERT_TRUE(d.tap(d.buttonSending("btnBackAct:"))) << d.lastError();
        settle();
    }

    // The state on show draws as a person expects it.
    void expectWhole(const std::string& state)
    {
        // EXPECT rather than ASSERT, so a flawed state is reported and the test goes on to the
        // states after it, with the state's name heading the list.
        const auto flaws = checkScreen(*phone, *delegate->window());
        EXPECT_TRUE(flaws.empty()) << state << ":\n" << describeFlaws(flaws);
    }

    // Declared first, so the backend and its loop outlive every member after it.
    BackendEnvironment env;
    FakeNetwork network;
    RecordingURLOpener opener;
    std::shared_ptr<AppDelegate> delegate;
    std::unique_ptr<PhoneWindow> phone;
};

TEST_F(ScreenStates, findAFeedScrolledToItsEndAndThePostsWithTheirPopupsAndThePicker)
{
    launch();
    expectWhole("the find tab");

    find("dana");
    ASSERT_TRUE(waitFor([&] { return top<ProfileVC>(0) != nullptr; })) << driver().dump();
    auto grid = top<ProfileVC>(0)->collectionView.lock();
    // 20 items is taken as the first page having loaded before the feed is checked.
    ASSERT_TRUE(waitFor([&] { return grid->numberOfItemsInSection(0) >= 20u; }));
    expectWhole("a feed");
    ASSERT_TRUE(driver().scrollTo(grid, { 0, 400 })) << driver().lastError();
    settle();
    expectWhole("a scrolled feed");
    // Paged to its end: dana has 49 posts.
    for (int page = 0; page < 6 && grid->numberOfItemsInSection(0) < 49u; ++page) {
        ASSERT_TRUE(driver().scrollToBottom(grid)) << driver().lastError();
        // The wait's result is not checked here; the count check after the loop catches any
        // shortfall.
        waitFor([&] { return grid->numberOfItemsInSection(0) >= 49u; }, 5);
    }
    ASSERT_EQ(grid->numberOfItemsInSection(0), 49u);
    ASSERT_TRUE(driver().scrollToBottom(grid)) << driver().lastError();
    settle();
    expectWhole("a feed scrolled to its end");
    back();

    find(postLink(alicesVideo));
    ASSERT_TRUE(waitFor([&] { return top<VideoDetailVC>(0) != nullptr; })) << driver().dump();
    expectWhole("a video post");
    tap(top<VideoDetailVC>(0)->btnSave.lock());
    ASSERT_TRUE(waitFor([&] {
        // Waits for the popup on top to be the one titled Completed, not merely for any popup.
        auto popup = topPopup(driver());
        return popup && popup->title == "Completed";
    })) << driver().dump();
    expectWhole("the save popup over the tab bar");
    tap(driver().button("OK"));
    back();

    find(postLink(alicesPhoto));
    ASSERT_TRUE(waitFor([&] { return top<CarouselDetailVC>(0) != nullptr; })) << driver().dump();
    expectWhole("a photo post");
    tap(driver().buttonSending("btnBookmarkAct:"));
    ASSERT_TRUE(
        waitFor([&] { return std::dynamic_pointer_cast<SelectCollectionVC>(driver().topController()) != nullptr; }));
    expectWhole("the collection picker");
}

TEST_F(ScreenStates, longListsOfCollectionsAndBothHistoriesWithASwipedRow)
{
    // 14 collections, the first with 20 posts and each other with 2, make a list long enough to
    // scroll; the picture field holds text that is no picture.
    std::vector<CollectionModel> collections;
    for (int i = 0; i < 14; ++i)
        collections.push_back({ "Collection " + std::to_string(i + 1),
            std::vector<VideoModel>(i == 0 ? 20 : 2, VideoModel { "not a picture", postLink(alicesVideo) }) });
    saveCollections(collections);
    std::vector<HistoryModel> history;
    std::vector<UserHistoryModel> users;
    // 12 history rows with ids counting up from alicesVideo's, and 12 searched users, so both
    // history lists are longer than one screen.
    for (int i = 0; i < 12; ++i) {
        history.push_back(
            { std::to_string(7300000000000000001 + i), "alice", "01.02.2026", postLink(alicesVideo), "not a picture" });
        users.push_back({ "user" + std::to_string(i), "User " + std::to_string(i), "not a picture" });
    }
    saveHistory(history);
    saveUserHistory(users);
    launch();

    selectTab(1);
    auto list = top<CollectionsVC>(1)->tableView.lock();
    expectWhole("the Collections tab");
    ASSERT_TRUE(driver().scrollTo(list, { 0, 200 })) << driver().lastError();
    settle();
    expectWhole("the Collections tab scrolled");
    ASSERT_TRUE(driver().scrollToBottom(list)) << driver().lastError();
    settle();
    expectWhole("the Collections tab scrolled to its end");
    // Row 0 is scrolled into view first, since the list was left scrolled to its end.
    ASSERT_TRUE(driver().scrollToRow(list, { 0, 0 }) && driver().selectRow(list, { 0, 0 })) << driver().lastError();
    ASSERT_TRUE(waitFor([&] { return top<CollectionDetailVC>(1) != nullptr; }));
    expectWhole("a collection");
    ASSERT_TRUE(driver().scrollToBottom(top<CollectionDetailVC>(1)->collectionView.lock())) << driver().lastError();
    settle();
    expectWhole("a collection scrolled to its end");

    selectTab(2);
    auto saved = top<HistoryVC>(2)->tableView.lock();
    // Row 1, not row 0, is swiped here; the searched-users list below swipes row 0.
    ASSERT_TRUE(driver().swipeRow(saved, { 0, 1 })) << driver().lastError();
    settle();
    expectWhole("the saved-posts history with a swiped row");
    ASSERT_TRUE(driver().scrollToBottom(saved)) << driver().lastError();
    settle();
    expectWhole("the saved-posts history scrolled to its end");

    selectTab(0);
    tap(findScreen()->btnHistory.lock());
    ASSERT_TRUE(waitFor([&] { return top<UserHistoryVC>(0) != nullptr; }));
    auto searched = top<UserHistoryVC>(0)->tableView.lock();
    ASSERT_TRUE(driver().swipeRow(searched, { 0, 0 })) << driver().lastError();
    settle();
    expectWhole("the searched-users history with a swiped row");
}

TEST_F(ScreenStates, theBookmarkOnlyPostAlert)
{
    // With this status, finding a post ends in an alert rather than a post screen, which the wait
    // below relies on.
    setStatus({ { "isR", true }, { "lastVersion", "" } });
    launch();
    find(postLink(alicesVideo));
    ASSERT_TRUE(waitFor([&] { return driver().alert() != nullptr; })) << driver().dump();
    expectWhole("the bookmark-only \"Post\" alert");
}

TEST_F(ScreenStates, theCreateCollectionAlert)
{
    launch();
    find(postLink(alicesVideo));
    ASSERT_TRUE(waitFor([&] { return top<VideoDetailVC>(0) != nullptr; })) << driver().dump();
    tap(driver().buttonSending("btnBookmarkAct:"));
    ASSERT_TRUE(
        waitFor([&] { return std::dynamic_pointer_cast<SelectCollectionVC>(driver().topController()) != nullptr; }));
    tap(driver().buttonSending("btnAddCollectionAct:"));
    // No wait here: the alert must already be up once tap() has settled.
    ASSERT_TRUE(driver().alert()) << driver().dump();
    expectWhole("the create-collection alert");
}

TEST_F(ScreenStates, theLaunchPopupsOfABookmarkOnlyLaunchWithMaintenanceAndAnUpdate)
{
    setStatus({ { "isR", true }, { "lastVersion", "99.0" },
        { "baseMaintenanceText", "Downloads are paused for maintenance." } });
    // Waits for at least one launch popup on top of the tab frame.
    launch(1);
    expectWhole("the launch popups");
}

} // namespace
