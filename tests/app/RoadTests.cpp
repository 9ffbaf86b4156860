// Whole-app roads: the program's own start (app delegate, launch screen, tab frame) against two stand-in backends,
// driven through the screens as a person would, ending in files in the photo library and stored documents.

#include "app/ZPNavigationController.h"
#include "app/ZPTabBarController.h"
#include "data/LocalStorage.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Settings.h"
#include "platform/services/UIPasteboard.h"
#include "platform/ui/UIAlertController.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UICollectionView.h"
#include "platform/ui/UIDriver.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIStackView.h"
#include "platform/ui/UITableView.h"
#include "platform/ui/UITextField.h"
#include "platform/ui/UIWindow.h"
#include "screens/carousel/CarouselDetailVC.h"
#include "screens/collections/CollectionDetailVC.h"
#include "screens/collections/CollectionTBC.h"
#include "screens/collections/CollectionsVC.h"
#include "screens/collections/SelectCollectionVC.h"
#include "screens/feeds/ProfileVC.h"
#include "screens/find/FindVC.h"
#include "screens/histories/HistoryVC.h"
#include "screens/histories/UserHistoryVC.h"
#include "screens/post/VideoDetailVC.h"
#include "tests/app/LaunchFixture.h"
#include "tests/support/SettledWait.h"
#include "tests/support/ShownPopup.h"
#include "tests/support/StoredDefaults.h"
#include "uikit/KDPopupView.h"
#include "uikit/KDPromoteView.h"
#include "uikit/LoadingOverlay.h"
#include "uikit/TodayDateString.h"

#include <fstream>

using namespace platform;
using devbackend::Endpoint;
using nlohmann::json;

namespace {
const std::string alicesVideo = "7300000000000000001"; // alice's first post, a video
const std::string alicesPhoto = "7300000000000000005"; // alice's fifth post, a photo post of three pictures

// Builds a post link for alice's account from a post id.
std::string postLink(const std::string& id) { return "https://www.tiktok.com/@alice/video/" + id; }

// The error code is swallowed, so a missing folder lists as empty instead of throwing; sorting
// gives a stable order.
std::vector<std::string> namesIn(const std::filesystem::path& folder)
{
    std::vector<std::string> names;
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ignored))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Reads the whole file as raw bytes; an unreadable path yields an empty string.
std::string readFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
}

// Adds to the launch fixture for whole-app roads: photo library access granted, an in-memory
// pasteboard, and https and itms-apps as openable schemes. The destructor removes the setting and
// installs a fresh pasteboard store, so no clipboard contents reach the next test.
class Roads : public LaunchFixture {
protected:
    Roads()
    {
        Settings::shared().set("photoLibraryAuthorization", "authorized");
        UIPasteboard::generalPasteboard().setStore(std::make_shared<MemoryPasteboardStore>());
        opener.setOpenableSchemes({ "https", "itms-apps" });
    }
    ~Roads() override
    {
        Settings::shared().remove("photoLibraryAuthorization");
        UIPasteboard::generalPasteboard().setStore(std::make_shared<MemoryPasteboardStore>());
    }

    // Both backends answer the launch's status request with this record.
    void setStatus(const json& status)
    {
        // The same record goes to both backends, so the road's outcome does not depend on which
        // one answers.
        env.primary.setStatusJSON(status.dump());
        env.secondary.setStatusJSON(status.dump());
    }

    // A failed ASSERT inside this void helper only returns from the helper, so the test goes on
    // after it.
    void launchToTabFrame()
    {
        launch();
        ASSERT_TRUE(runUntilLaunchSettles());
        ASSERT_TRUE(showsTabFrame()) << driver().dump();
        settle();
    }

    // A new driver on each call binds to the current window, which changes after
    // UIApplication::shared().reset().
    UIDriver driver() const { return UIDriver(window()); }
    void settle()
    {
        // Settles, lets half a second of loop time pass, then settles again, so work scheduled by
        // the first pass also completes.
        auto d = driver();
        d.settle();
        env.loop.advance(0.5);
        d.settle();
    }
    // The limit is in loop seconds; the view settles whether or not the condition was reached.
    bool waitFor(const std::function<bool()>& done, double seconds = 30)
    {
        bool reached = env.loop.runUntil(done, seconds);
        settle();
        return reached;
    }

    std::shared_ptr<ZPTabBarController> frame() const
    {
        return std::dynamic_pointer_cast<ZPTabBarController>(window()->rootViewController());
    }
    // In these roads tab 0 is Find, tab 1 Collections and tab 2 History.
    std::shared_ptr<ZPNavigationController> tab(std::size_t index) const
    {
        return std::dynamic_pointer_cast<ZPNavigationController>(frame()->viewControllers().at(index));
    }
    // Null when the top screen is another type, which is how the waitFor conditions poll for a
    // screen.
    template <class Screen> std::shared_ptr<Screen> top(std::size_t tabIndex) const
    {
        return std::dynamic_pointer_cast<Screen>(tab(tabIndex)->topViewController());
    }
    std::shared_ptr<FindVC> findScreen() const
    {
        // The stack's first controller, not its top, so Find is found even while a post or profile
        // is pushed over it.
        return std::dynamic_pointer_cast<FindVC>(tab(0)->viewControllers().front());
    }
    void selectTab(std::size_t index)
    {
        ASSERT_TRUE(driver().selectTab(frame(), index)) << driver().lastError();
        settle();
    }

    template <class Control> void tap(const std::weak_ptr<Control>& outlet) { tap(outlet.lock()); }
    void tap(const std::shared_ptr<UIView>& view)
    {
        auto d = driver();
        ASSERT_TRUE(d.tap(view)) << d.lastError() << "\n" << d.dump();
        settle();
    }
    // A button without an outlet, found by the action it sends.
    std::shared_ptr<UIView> buttonSending(const std::string& action) const { return driver().buttonSending(action); }
    void tapButton(const std::string& title)
    {
        auto d = driver();
        ASSERT_TRUE(d.tapButton(title)) << d.lastError() << "\n" << d.dump();
        // Unlike tap, this advances the loop before settling, which gives a closing popup time to
        // leave.
        env.loop.advance(0.2);
        settle();
    }
    void tapAlertAction(const std::string& title)
    {
        auto d = driver();
        ASSERT_TRUE(d.tapAlertAction(title)) << d.lastError() << "\n" << d.dump();
        settle();
    }

    // The title of every popup on show, topmost first.
    std::vector<std::string> popupTitles() const
    {
        std::vector<std::string> titles;
        for (const auto& popup : shownPopups(driver()))
            titles.push_back(popup.title);
        return titles;
    }
    bool popupShown(const std::string& title) const
    {
        auto titles = popupTitles();
        return std::find(titles.begin(), titles.end(), title) != titles.end();
    }
    std::shared_ptr<KDPromoteView> promotion() const
    {
        // Only the frame's direct subviews are searched; the first promotion view found is
        // returned.
        for (const auto& view : frame()->view()->subviews())
            if (auto shown = std::dynamic_pointer_cast<KDPromoteView>(view))
                return shown;
        return nullptr;
    }

    // "Completed" after the last item: the person confirms it.
    void waitForSaveToFinish(const std::string& lastTitle)
    {
        // Up to 60 seconds, because the popup appears only after the whole download and save.
        ASSERT_TRUE(waitFor([&] { return popupShown(lastTitle); }, 60)) << driver().dump();
        tapButton("OK");
    }

    static std::filesystem::path library() { return Settings::shared().picturesDirectory(); }
    // Both the documents and temporary folders must be empty, so a save leaves no working files
    // behind.
    static bool workingFoldersEmpty()
    {
        auto& files = FileManager::defaultManager();
        return namesIn(files.documentsDirectory()).empty() && namesIn(files.temporaryDirectory()).empty();
    }
    static std::string media(const std::string& name)
    {
        // Reads a file as the backend serves it, so saved files can be compared byte for byte.
        return readFile(std::filesystem::path(QUORVI_DEVBACKEND_MEDIA_DIR) / name);
    }
    // The history record expected in stored defaults for a post by alice saved today, with the
    // picture compared as the literal "<picture>".
    static json historyEntry(const std::string& id, const std::string& link)
    {
        return { { "id", id }, { "username", "alice" }, { "date", todayDateString() }, { "postURL", link },
            { "imgB64", "<picture>" } };
    }
};

TEST_F(Roads, fullModePastedLinkIsSavedListedInHistoryAndReopenedFromThere)
{
    const auto link = postLink(alicesVideo);
    // The link is on the pasteboard before launch, so Find offers Paste as soon as it appears.
    UIPasteboard::generalPasteboard().setString(link);
    launchToTabFrame();

    // The link on the pasteboard offers Paste; Find resolves it and opens the post.
    auto find = findScreen();
    ASSERT_TRUE(find);
    ASSERT_FALSE(find->btnPaste.lock()->isHidden());
    tap(find->btnPaste);
    EXPECT_EQ(find->textField.lock()->text(), link);
    tap(find->btnFind);
    ASSERT_TRUE(waitFor([&] { return top<VideoDetailVC>(0) != nullptr; })) << driver().dump();
    auto detail = top<VideoDetailVC>(0);
    EXPECT_EQ(detail->postUrl, link);

    tap(detail->btnSave);
    waitForSaveToFinish("Completed");
    auto saved = namesIn(library());
    ASSERT_EQ(saved.size(), 1u);
    // The single saved file must be the served video, byte for byte.
    EXPECT_EQ(readFile(library() / saved.front()), media("video.mp4"));

    // The History tab lists the post and reopens it through the backend.
    selectTab(2);
    auto history = top<HistoryVC>(2);
    ASSERT_TRUE(history);
    auto table = history->tableView.lock();
    ASSERT_EQ(table->numberOfRowsInSection(0), 1u);
    auto row = std::dynamic_pointer_cast<CollectionTBC>(table->cellForRow({ 0, 0 }));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->lblTitle.lock()->text(), "alice");
    EXPECT_EQ(row->lblDescription.lock()->text(), todayDateString());
    ASSERT_TRUE(driver().selectRow(table, { 0, 0 })) << driver().lastError();
    ASSERT_TRUE(waitFor([&] { return top<VideoDetailVC>(2) != nullptr; })) << driver().dump();
    EXPECT_EQ(top<VideoDetailVC>(2)->postUrl, link);
    ASSERT_TRUE(waitUntilSettled(env));
    // Two home requests: one from Find and one from reopening the post in History.
    EXPECT_EQ(env.primary.requests(Endpoint::home).size(), 2u);

    EXPECT_TRUE(workingFoldersEmpty());
    // The comparison is exact, so any extra stored key fails the test.
    EXPECT_EQ(storedDefaults(),
        (json { { "history", { { "history", { historyEntry(alicesVideo, link) } } } }, { "userCount", 1 },
            { "review", "ok" } }));
}

TEST_F(Roads, fullModeUsernameFeedPagedDownAndAPhotoPostSavedWhole)
{
    launchToTabFrame();
    auto find = findScreen();
    auto field = find->textField.lock();
    ASSERT_TRUE(driver().tap(field));
    ASSERT_TRUE(driver().type(field, "alice"));
    tap(find->btnFind);
    ASSERT_TRUE(waitFor([&] { return top<ProfileVC>(0) != nullptr; })) << driver().dump();
    auto feed = top<ProfileVC>(0);
    auto grid = feed->collectionView.lock();
    // The first page holds 20 posts; the second page brings the total to 40.
    ASSERT_TRUE(waitFor([&] { return grid->numberOfItemsInSection(0) == 20u; }));

    // Scrolling to the end asks for the next page.
    ASSERT_TRUE(driver().scrollToBottom(grid));
    ASSERT_TRUE(waitFor([&] { return grid->numberOfItemsInSection(0) == 40u; })) << grid->numberOfItemsInSection(0);
    // The second page's trigger row lies below the screen: no third request, once every request is back.
    ASSERT_TRUE(waitUntilSettled(env, [&] { driver().window()->layoutIfNeeded(); }));
    EXPECT_EQ(env.primary.requests(Endpoint::userFeed).size(), 2u);

    // The fifth post is a photo post of three pictures.
    ASSERT_TRUE(driver().scrollToItem(grid, { 0, 4 }));
    ASSERT_TRUE(driver().selectItem(grid, { 0, 4 })) << driver().lastError();
    ASSERT_TRUE(waitFor([&] { return top<CarouselDetailVC>(0) != nullptr; })) << driver().dump();
    auto post = top<CarouselDetailVC>(0);
    EXPECT_TRUE(post->fromProfile);
    tap(post->btnSaveAll);
    waitForSaveToFinish("Completed");
    auto saved = namesIn(library());
    ASSERT_EQ(saved.size(), 3u);
    // Saved names differ from served names, so contents are compared as multisets, ignoring order
    // but counting duplicates.
    std::multiset<std::string> pictures, served;
    for (const auto& name : saved)
        pictures.insert(readFile(library() / name));
    for (const char* name : { "photo-1.jpg", "photo-2.jpg", "photo-3.jpg" })
        served.insert(media(name));
    EXPECT_EQ(pictures, served);

    EXPECT_TRUE(workingFoldersEmpty());
    auto stored = storedDefaults();
    EXPECT_EQ(stored["history"], (json { { "history", { historyEntry(alicesPhoto, post->postUrl) } } }));
    EXPECT_EQ(stored["userHistory"],
        (json { { "history",
            { { { "username", "alice" }, { "name", "Alice Example" }, { "profilePicB64", "<picture>" } } } } }));
    // With both history keys removed, only these two keys may remain.
    stored.erase("history");
    stored.erase("userHistory");
    EXPECT_EQ(stored, (json { { "userCount", 1 }, { "review", "ok" } }));
}

TEST_F(Roads, bookmarkOnlyModeBookmarksAPostIntoANewCollectionAndDeletesItThere)
{
    // With isR true the app runs in bookmark-only mode, which the requests below reflect.
    setStatus({ { "isR", true }, { "lastVersion", "" } });
    const auto saved = postLink(alicesPhoto);
    // One post is stored in History before launch, so the History tab has a row to reopen at the
    // end.
    saveHistory({ HistoryModel { alicesPhoto, "alice", todayDateString(), saved, "" } });
    launchToTabFrame();
    const auto link = postLink(alicesVideo);
    auto find = findScreen();
    auto field = find->textField.lock();
    ASSERT_TRUE(driver().tap(field));
    ASSERT_TRUE(driver().type(field, link));
    tap(find->btnFind);
    ASSERT_TRUE(waitFor([&] { return driver().alert() != nullptr; })) << driver().dump();
    ASSERT_TRUE(waitUntilSettled(env));
    // In this mode Find asks for the post alone and sends no home request.
    EXPECT_EQ(env.primary.requests(Endpoint::post).size(), 1u);
    EXPECT_TRUE(env.primary.requests(Endpoint::home).empty());
    tapAlertAction("Add to Bookmarks");

    // The picker: a new collection, then the post into it.
    ASSERT_TRUE(waitFor(
        [&] { return std::dynamic_pointer_cast<SelectCollectionVC>(find->presentedViewController()) != nullptr; }));
    auto picker = std::dynamic_pointer_cast<SelectCollectionVC>(find->presentedViewController());
    EXPECT_EQ(picker->video.url, link);
    // The add-collection button has no outlet, so it is found by its action name.
    tap(buttonSending("btnAddCollectionAct:"));
    auto alert = driver().alert();
    ASSERT_TRUE(alert && !alert->textFields().empty()) << driver().dump();
    ASSERT_TRUE(driver().type(alert->textFields().front(), "Trips"));
    tapAlertAction("Create");
    auto pickerTable = picker->tableView.lock();
    ASSERT_EQ(pickerTable->numberOfRowsInSection(0), 1u);
    ASSERT_TRUE(driver().selectRow(pickerTable, { 0, 0 })) << driver().lastError();
    ASSERT_TRUE(waitFor([&] { return popupShown("Post added to Trips!"); }, 10)) << driver().dump();
    tapButton("OK");
    // The road goes on only when the picker has closed and no popup is left.
    ASSERT_TRUE(waitFor([&] { return find->presentedViewController() == nullptr && popupTitles().empty(); }, 10))
        << driver().dump();

    // The Collections tab: the collection holds the post; deleting it leaves the collection empty.
    selectTab(1);
    auto collections = top<CollectionsVC>(1);
    ASSERT_TRUE(collections);
    auto list = collections->tableView.lock();
    ASSERT_EQ(list->numberOfRowsInSection(0), 1u);
    ASSERT_TRUE(driver().selectRow(list, { 0, 0 })) << driver().lastError();
    ASSERT_TRUE(waitFor([&] { return top<CollectionDetailVC>(1) != nullptr; }));
    auto detail = top<CollectionDetailVC>(1);
    auto grid = detail->collectionView.lock();
    ASSERT_EQ(grid->numberOfItemsInSection(0), 1u);
    ASSERT_TRUE(driver().selectItem(grid, { 0, 0 })) << driver().lastError();
    settle();
    auto sheet = driver().alert();
    ASSERT_TRUE(sheet);
    std::vector<std::string> choices;
    for (const auto& action : sheet->actions())
        choices.push_back(action->title().value_or(""));
    // The sheet offers its actions in this order, with Cancel first.
    EXPECT_EQ(choices, (std::vector<std::string> { "Cancel", "Open on TikTok", "Delete" }));
    tapAlertAction("Delete");
    ASSERT_TRUE(waitFor([&] { return grid->numberOfItemsInSection(0) == 0u; }));
    EXPECT_FALSE(detail->emptyView.lock()->isHidden());

    // The History tab reopens a saved post through the post request: the same "Post" alert, which Escape
    // closes with its cancel action.
    selectTab(2);
    auto history = top<HistoryVC>(2);
    ASSERT_TRUE(history);
    ASSERT_TRUE(driver().selectRow(history->tableView.lock(), { 0, 0 })) << driver().lastError();
    ASSERT_TRUE(waitFor([&] { return driver().alert() != nullptr; })) << driver().dump();
    EXPECT_EQ(driver().alert()->alertTitle(), "Post");
    ASSERT_TRUE(waitUntilSettled(env));
    // The second post request comes from reopening the stored post in History.
    EXPECT_EQ(env.primary.requests(Endpoint::post).size(), 2u);
    ASSERT_TRUE(driver().pressEscape()) << driver().lastError();
    ASSERT_TRUE(waitFor([&] { return driver().alert() == nullptr; })) << driver().dump();
    EXPECT_EQ(history->presentedViewController(), nullptr);

    EXPECT_TRUE(workingFoldersEmpty());
    EXPECT_TRUE(namesIn(library()).empty());
    auto stored = storedDefaults();
    stored.erase("history");
    // The collection stays under its name with an empty video list after its only post was
    // deleted.
    EXPECT_EQ(stored,
        (json { { "collection", { { "collections", { { { "name", "Trips" }, { "videos", json::array() } } } } } } }));
}

// The launch notices take turns: the maintenance notice waits for the update prompt instead of lying over it.
TEST_F(Roads, atABookmarkOnlyLaunchTheMaintenanceNoticeWaitsForTheUpdatePrompt)
{
    // Both a bookmark-only status and a maintenance text, so both launch notices are due.
    setStatus({ { "isR", true }, { "baseMaintenanceText", "Downloads are paused for maintenance." } });
    launchToTabFrame();
    EXPECT_EQ(popupTitles(), std::vector<std::string> { "Update Available" });
    tapButton("Cancel");
    ASSERT_TRUE(waitFor([&] { return !popupTitles().empty(); })) << driver().dump();
    EXPECT_EQ(popupTitles(), std::vector<std::string> { "Downloads are paused for maintenance." });
    tapButton("OK");
    EXPECT_TRUE(popupTitles().empty()) << driver().dump();
}

TEST_F(Roads, aLaunchPromotionIsFollowedByTheUpdatePromptAndStaysAwayOnceDeclined)
{
    const json moveApp { { "show", true }, { "showToAllUsers", true }, { "title", "Try Photo Lab" },
        { "description", "Edit your pictures." }, { "appName", "Photo Lab" }, { "appSubtitle", "Editor" },
        { "appURL", "https://apps.example.com/photo-lab" }, { "dontShowID", "photo-lab-1" } };
    // A promotion shown to all users plus a lastVersion of 99.0, which brings the update prompt.
    setStatus({ { "isR", false }, { "lastVersion", "99.0" }, { "moveApp", moveApp } });

    launchToTabFrame();
    ASSERT_TRUE(waitFor([&] { return promotion() != nullptr; })) << driver().dump();
    EXPECT_FALSE(popupShown("Update Available"));
    tap(promotion()->btnClose);
    // Half a second lets the promotion's close finish before the update prompt is awaited.
    env.loop.advance(0.5);
    ASSERT_TRUE(waitFor([&] { return popupShown("Update Available"); })) << driver().dump();
    EXPECT_FALSE(promotion());
    tapButton("Cancel");

    // A second run: "Don't Show Again" this time, and a third run shows no promotion.
    UIApplication::shared().reset();
    launchToTabFrame();
    ASSERT_TRUE(waitFor([&] { return promotion() != nullptr; }));
    tapButton("Don't Show Again");
    EXPECT_FALSE(promotion());

    UIApplication::shared().reset();
    launchToTabFrame();
    ASSERT_TRUE(waitFor([&] { return popupShown("Update Available"); })) << driver().dump();
    EXPECT_FALSE(promotion());
    tapButton("Cancel");

    EXPECT_TRUE(workingFoldersEmpty());
    // The only stored key is the don't-show flag built from "ds-" and the promotion's dontShowID.
    EXPECT_EQ(storedDefaults(), (json { { "ds-photo-lab-1", true } }));
}

TEST_F(Roads, theSearchedUserIsListedReopenedAndDeletedAndTheHistoryButtonFollows)
{
    launchToTabFrame();
    auto find = findScreen();
    // The history button stays hidden while no searched user is stored.
    EXPECT_TRUE(find->btnHistory.lock()->isHidden());
    auto field = find->textField.lock();
    ASSERT_TRUE(driver().tap(field));
    ASSERT_TRUE(driver().type(field, "bob"));
    tap(find->btnFind);
    ASSERT_TRUE(waitFor([&] { return top<ProfileVC>(0) != nullptr; }));
    // The user record is stored only after the profile picture has loaded.
    ASSERT_TRUE(waitFor([&] { return storedDefaults().contains("userHistory"); })) << "the picture never loaded";

    // Going back to Find now shows the history button, since a user is stored.
    ASSERT_TRUE(driver().swipeBack(tab(0)));
    settle();
    ASSERT_EQ(tab(0)->topViewController(), find);
    EXPECT_FALSE(find->btnHistory.lock()->isHidden());
    tap(find->btnHistory);
    ASSERT_TRUE(waitFor([&] { return top<UserHistoryVC>(0) != nullptr; }));
    auto users = top<UserHistoryVC>(0);
    auto table = users->tableView.lock();
    ASSERT_EQ(table->numberOfRowsInSection(0), 1u);
    auto row = std::dynamic_pointer_cast<CollectionTBC>(table->cellForRow({ 0, 0 }));
    EXPECT_EQ(row->lblTitle.lock()->text(), "bob");
    EXPECT_EQ(row->lblDescription.lock()->text(), "Bob Sample");

    // A tap opens the profile again.
    ASSERT_TRUE(driver().selectRow(table, { 0, 0 }));
    ASSERT_TRUE(waitFor([&] { return top<ProfileVC>(0) != nullptr; }));
    EXPECT_EQ(top<ProfileVC>(0)->userInfo.username, "bob");
    ASSERT_TRUE(driver().swipeBack(tab(0)));
    settle();

    // A swipe deletes it after the confirmation; the list shows its empty state and the button hides.
    ASSERT_EQ(top<UserHistoryVC>(0), users);
    // The swipe reveals the row's actions, the first one is tapped, and a confirmation with Delete
    // follows.
    ASSERT_TRUE(driver().swipeRow(table, { 0, 0 })) << driver().lastError();
    ASSERT_TRUE(driver().tapSwipeAction(table, 0)) << driver().lastError();
    settle();
    tapButton("Delete");
    EXPECT_EQ(table->numberOfRowsInSection(0), 0u);
    EXPECT_FALSE(users->emptyView.lock()->isHidden());
    tap(buttonSending("btnBackAct:"));
    ASSERT_EQ(tab(0)->topViewController(), find);
    EXPECT_TRUE(find->btnHistory.lock()->isHidden());

    EXPECT_TRUE(workingFoldersEmpty());
    // The userHistory key remains, holding an empty list.
    EXPECT_EQ(storedDefaults(), (json { { "userHistory", { { "history", json::array() } } } }));
}
} // namespace
