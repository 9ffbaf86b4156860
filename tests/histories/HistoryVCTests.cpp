/*
 * Drives the History tab's real screen inside a tab bar, seeding the "history" user-defaults key
 * with JSON built by entry and document and then checking the rows, empty view, popups and stored
 * text. Each test stores first and then calls reopenTab, because the screen reads the store only
 * when it appears. Deletes go swipe, trash, popup, Delete, and the tests check both the stored
 * document and the rows shown. The full and bookmark-only mode tests set appStatus.isR and fake
 * the network, then count which backend requests a row tap sends.
 */
#include "tests/histories/HistoryFixture.h"

#include "app/ZPNavigationController.h"
#include "data/StatusBase.h"
#include "devbackend/DefaultCatalogue.h"
#include "devbackend/Fault.h"
#include "platform/foundation/Base64.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/UIAlertController.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UITabBarController.h"
#include "platform/ui/UIWindow.h"
#include "screens/collections/SelectCollectionVC.h"
#include "screens/histories/HistoryVC.h"
#include "screens/post/VideoDetailVC.h"
#include "tests/support/SettledWait.h"
#include "uikit/LoadingOverlay.h"

using namespace platform;
using devbackend::Endpoint;
using nlohmann::json;

namespace {

// Builds one stored history entry: i makes the id, username, link and day distinct (the day is 10
// + i % 20, so i = 23 gives day 13), and picture goes into imgB64 unchanged, so tests can store
// bad pictures as well as good ones.
json entry(int i, const std::string& picture)
{
    return { { "id", std::to_string(7300000000000000000LL + i) }, { "username", "user" + std::to_string(i) },
        { "date", "2024-01-" + std::to_string(10 + i % 20) },
        { "postURL", "https://example.test/p/" + std::to_string(i) }, { "imgB64", picture } };
}

// Wraps the entries under the "history" key, the shape the screen reads and writes.
json document(std::vector<json> entries) { return { { "history", std::move(entries) } }; }

// The row a stored entry should give: its username as title and its date as description; picture
// is what the test expects the row to show, not something derived from imgB64.
RowSeen rowOf(const json& stored, const std::string& picture)
{
    return { stored["username"], stored["date"], picture };
}

// The History tab as the app shows it: the screen of its scene at the root of the third tab's navigation
// container, next to another tab to leave it for.
class HistoryTab : public HistoryFixture {
protected:
    // Builds the scene and puts its navigation container at tab index 1, behind a plain screen at
    // index 0, so switching tabs gives real appearances; the ASSERT stops SetUp if the storyboard
    // could not make the scene.
    void SetUp() override
    {
        screen = instantiate<HistoryVC>("HistoryVC");
        ASSERT_TRUE(screen);
        navigation = std::make_shared<ZPNavigationController>();
        navigation->setRootViewController(screen);
        tabs = std::make_shared<UITabBarController>();
        tabs->setViewControllers({ std::make_shared<UIViewController>(), navigation }, false);
        show(tabs);
        // Selecting the History tab once means the screen has already appeared and read the store
        // before each test body runs.
        openTab();
    }

    void openTab() { ASSERT_TRUE(driver().selectTab(tabs, 1)) << driver().lastError(); }
    // Away to the other tab and back: one more appearance.
    void reopenTab()
    {
        // Selecting index 0 first makes the return to index 1 a fresh appearance, which is when
        // the screen rereads the store.
        ASSERT_TRUE(driver().selectTab(tabs, 0)) << driver().lastError();
        openTab();
    }

    std::shared_ptr<UITableView> table() const { return screen->tableView.lock(); }
    // Besides returning whether the empty view shows, it checks that the table and the empty view
    // are never both shown or both hidden.
    bool showsEmptyView() const
    {
        auto empty = screen->emptyView.lock();
        EXPECT_TRUE(empty && table());
        // Exactly one of the two is on show.
        EXPECT_NE(empty->isHidden(), table()->isHidden());
        return !empty->isHidden();
    }
    // Only the rows currently on screen, read from the table's visible cells.
    std::vector<RowSeen> rows() const { return visibleRows(*table()); }

    void tapRow(std::size_t row) { ASSERT_TRUE(driver().selectRow(table(), { 0, row })) << driver().lastError(); }
    // Opens the row's swipe actions and taps the first, the trash, which starts the Delete popup.
    void swipeAndTapTrash(std::size_t row)
    {
        ASSERT_TRUE(driver().swipeRow(table(), { 0, row })) << driver().lastError();
        ASSERT_TRUE(driver().tapSwipeAction(table(), 0)) << driver().lastError();
    }

    // The screen the tab's navigation container shows once a push has finished.
    template <class T> std::shared_ptr<T> waitForPushed()
    {
        std::shared_ptr<T> pushed;
        // Runs the manual clock until the top of the stack is a T and no transition is running;
        // pushed keeps the last top seen, so it stays null if the top never became a T.
        driver().runUntil([&] {
            pushed = std::dynamic_pointer_cast<T>(navigation->topViewController());
            return pushed && !navigation->isTransitioning();
        });
        return pushed;
    }

    std::shared_ptr<HistoryVC> screen;
    std::shared_ptr<UINavigationController> navigation;
    std::shared_ptr<UITabBarController> tabs;
};

// Every unreadable value must give the empty view and zero rows, and must still be stored byte for
// byte after two more appearances, so the screen never replaces a list it failed to parse.
TEST_F(HistoryTab, ShowsTheEmptyViewExactlyWhenNothingReadableIsStoredAndNeverRewritesIt)
{
    EXPECT_TRUE(showsEmptyView()) << "nothing stored yet";
    EXPECT_EQ(screen->lblTitle.lock()->text(), "History");
    EXPECT_EQ(screen->lblEmptyText.lock()->text(), "You haven't saved yet!");

    struct Case {
        const char* name;
        std::string stored;
    };
    const Case unreadable[] = {
        { "not JSON", "{\"history\": [" },
        { "the empty text", "" },
        { "an entry without imgB64", R"({"history":[{"id":"1","username":"a","date":"d","postURL":"u"}]})" },
        { "a number where text belongs",
            R"({"history":[{"id":1,"username":"a","date":"d","postURL":"u","imgB64":""}]})" },
        { "history not a list", R"({"history":{}})" },
        { "an empty list", R"({"history":[]})" },
    };
    for (const auto& c : unreadable) {
        SCOPED_TRACE(c.name);
        // Stored while the tab shows, so only the reopenTab that follows lets the screen read it.
        storeText("history", c.stored);
        reopenTab();
        EXPECT_TRUE(showsEmptyView());
        EXPECT_EQ(table()->numberOfRowsInSection(0), 0u);
        // Taps and appearances leave a list they could not read as it was.
        reopenTab();
        EXPECT_EQ(storedText("history"), c.stored);
    }

    // A value that is no data counts as nothing stored.
    UserDefaults::standardUserDefaults().set("history", std::string("text"));
    reopenTab();
    EXPECT_TRUE(showsEmptyView());
    EXPECT_EQ(UserDefaults::standardUserDefaults().string("history"), "text");

    // A readable one-entry list holding a red JPEG finally hides the empty view and gives one row
    // showing 255,0,0.
    storeJSON("history", document({ entry(0, jpegBase64(255, 0, 0)) }));
    reopenTab();
    EXPECT_FALSE(showsEmptyView());
    EXPECT_EQ(rows(), (std::vector<RowSeen> { { "user0", "2024-01-10", "255,0,0" } }));
}

TEST_F(HistoryTab, ReloadsTheStoredListOnEveryAppearanceInStoredOrder)
{
    const std::string red = jpegBase64(255, 0, 0), blue = jpegBase64(0, 0, 255);
    auto first = document({ entry(1, red), entry(2, blue) });
    storeJSON("history", first);
    // Stored while the tab is on show: nothing changes until the next appearance.
    EXPECT_TRUE(showsEmptyView());
    reopenTab();
    EXPECT_EQ(rows(),
        (std::vector<RowSeen> { rowOf(first["history"][0], "255,0,0"), rowOf(first["history"][1], "0,0,255") }));

    // A save on another tab puts a new entry at the head.
    auto second = document({ entry(3, blue), entry(1, red), entry(2, blue) });
    storeJSON("history", second);
    reopenTab();
    EXPECT_EQ(rows(),
        (std::vector<RowSeen> { rowOf(second["history"][0], "0,0,255"), rowOf(second["history"][1], "255,0,0"),
            rowOf(second["history"][2], "0,0,255") }));
    // Rows are 80 points high; the ten-thousand-entry test relies on this when it expects eight
    // rows on show.
    EXPECT_EQ(table()->visibleCells().front()->frame().height(), 80);
}

// Twelve green entries fill more than the first screen; entries 12 to 23 cycle through the four
// non-pictures (i % 4 picks one), so after scrolling to the bottom every visible row must show the
// placeholder.
TEST_F(HistoryTab, PicturesThatAreNoImagesShowThePlaceholderAlsoInReusedRows)
{
    // The first screen of rows holds good pictures; the rows further down hold pictures that are not.
    const std::string green = jpegBase64(0, 255, 0);
    const std::string notPictures[] = { "", "not base64 at all", base64Encode(std::string_view("hello, no image")),
        base64Encode(std::string_view("\xff\xd8\xff\xe0 a broken JPEG header")) };
    std::vector<json> entries;
    for (int i = 0; i < 12; ++i)
        entries.push_back(entry(i, green));
    for (int i = 12; i < 24; ++i)
        entries.push_back(entry(i, notPictures[i % 4]));
    storeJSON("history", document(entries));
    reopenTab();
    for (const auto& row : rows())
        EXPECT_EQ(row.picture, "0,255,0") << row;

    ASSERT_TRUE(driver().scrollToBottom(table())) << driver().lastError();
    auto shown = rows();
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back().title, "user23");
    for (const auto& row : shown)
        EXPECT_EQ(row.picture, "placeholder") << row;
    // Fewer than twelve cells created means the bottom rows reuse cells that showed green, so the
    // placeholder check also covers reused cells.
    EXPECT_LT(table()->cellsCreated(), 12u) << "the rows further down reuse the cells of the first screen";
}

// Stands between the table and the screen and counts the rows the table asks for.
class CountingRows : public UITableViewDataSource {
public:
    explicit CountingRows(std::shared_ptr<HistoryVC> screen)
        : screen(std::move(screen))
    {
    }
    std::size_t tableViewNumberOfRowsInSection(UITableView& table, std::size_t section) override
    {
        return screen->tableViewNumberOfRowsInSection(table, section);
    }
    std::shared_ptr<UITableViewCell> tableViewCellForRowAtIndexPath(UITableView& table, const IndexPath& ip) override
    {
        // Counts cell requests, one for each row the table configures; row counts pass straight
        // through to the screen.
        ++asked;
        return screen->tableViewCellForRowAtIndexPath(table, ip);
    }
    std::shared_ptr<HistoryVC> screen;
    std::size_t asked = 0;
};

// Puts the counting source in the screen's place before storing ten thousand entries, so asked
// tallies every cell the table configures.
TEST_F(HistoryTab, TenThousandEntriesConfigureOnlyTheRowsOnShow)
{
    auto counting = std::make_shared<CountingRows>(screen);
    table()->setDataSource(counting);
    const std::string picture = jpegBase64(0, 0, 255);
    std::vector<json> entries;
    for (int i = 0; i < 10000; ++i)
        entries.push_back(entry(i, picture));
    storeJSON("history", document(std::move(entries)));
    reopenTab();
    ASSERT_EQ(table()->numberOfRowsInSection(0), 10000u);
    // 621 points of 80-point rows: each appearance fills the eight rows on show, once.
    EXPECT_EQ(rows().size(), 8u);
    EXPECT_LE(table()->cellsCreated(), 8u);
    // Eight requests for eight rows shows the table asks only for the rows on show, never for all
    // ten thousand.
    EXPECT_EQ(counting->asked, 8u);
    reopenTab();
    // The second appearance reloads and asks for the same eight rows again: 8 + 8 = 16.
    EXPECT_EQ(counting->asked, 16u);

    ASSERT_TRUE(driver().scrollToBottom(table())) << driver().lastError();
    // The last entry, i = 9999, has the day 10 + 9999 % 20 = 29.
    EXPECT_EQ(rows().back(), (RowSeen { "user9999", "2024-01-29", "0,0,255" }));
    // Scrolling all the way down may add at most two cells to the eight from the first screen; the
    // rest come from reuse.
    EXPECT_LE(table()->cellsCreated(), 10u);
}

// Swiping row 1 must offer exactly one action: destructive, untitled, with the history-trash image
// on a 254,44,85 background, which also runs on a full swipe.
TEST_F(HistoryTab, ASwipeOffersTheRedTrashAndDeletesOnlyAfterTheConfirmation)
{
    const std::string red = jpegBase64(255, 0, 0);
    auto stored = document({ entry(0, red), entry(1, red), entry(2, red) });
    storeJSON("history", stored);
    reopenTab();

    auto swipe = driver().swipeRow(table(), { 0, 1 });
    ASSERT_TRUE(swipe) << driver().lastError();
    ASSERT_EQ(swipe->actions.size(), 1u);
    const auto& trash = *swipe->actions.front();
    EXPECT_EQ(trash.style(), UIContextualAction::Style::destructive);
    EXPECT_FALSE(trash.title());
    ASSERT_TRUE(trash.image);
    EXPECT_EQ(trash.image->assetName(), "history-trash");
    EXPECT_EQ(trash.backgroundColor, UIColor::rgb(254.0 / 255, 44.0 / 255, 85.0 / 255, 1));
    EXPECT_TRUE(swipe->performsFirstActionWithFullSwipe);

    ASSERT_TRUE(driver().tapSwipeAction(table(), 0)) << driver().lastError();
    // The action reports itself done before the person answers.
    EXPECT_FALSE(table()->swipedRow());
    ASSERT_TRUE(waitForPopup("Delete"));
    EXPECT_EQ(popup(), (PopupSeen { "Delete", "Are you sure you want to delete?", { "Delete", "Cancel" } }));
    // Cancel must leave the stored document and all three rows exactly as they were.
    tapPopupButton("Cancel");
    EXPECT_FALSE(popup());
    EXPECT_EQ(storedJSON("history"), stored);
    EXPECT_EQ(rows().size(), 3u);

    // Deleting the middle row keeps entries 0 and 2 in their order, both in the store and in the
    // rows.
    swipeAndTapTrash(1);
    ASSERT_TRUE(waitForPopup("Delete"));
    tapPopupButton("Delete");
    auto expected = document({ stored["history"][0], stored["history"][2] });
    EXPECT_EQ(storedJSON("history"), expected);
    EXPECT_EQ(rows(),
        (std::vector<RowSeen> { rowOf(stored["history"][0], "255,0,0"), rowOf(stored["history"][2], "255,0,0") }));

    // Deleting the last entries shows the empty view and ends editing.
    for (int left = 2; left > 0; --left) {
        // Always row 0, because after each delete the next entry moves up into that row.
        swipeAndTapTrash(0);
        ASSERT_TRUE(waitForPopup("Delete"));
        tapPopupButton("Delete");
    }
    // The store keeps an empty list under the key, and editing ends, so no swipe stays open over
    // the empty view.
    EXPECT_EQ(storedJSON("history"), document({}));
    EXPECT_TRUE(showsEmptyView());
    EXPECT_FALSE(table()->isEditing());
}

// A save on another tab may write the history while this list is on show: a delete reads the stored list at
// that moment, removes the chosen post (by its id) and keeps the other write.
TEST_F(HistoryTab, ADeleteKeepsWhatWasSavedSinceTheListWasRead)
{
    // The pictures are empty, so every expected row shows the placeholder.
    const json a = entry(1, ""), b = entry(2, ""), c = entry(3, "");
    // Same id as b but a new date, so only matching by id finds it in the list stored meanwhile.
    json bSavedAgain = b;
    bSavedAgain["date"] = "2024-02-01";
    struct Case {
        const char* what;
        std::string storedMeanwhile;
        std::size_t row;
        std::string expected;
    };
    // Each case stores {a, b}, shows it, then overwrites the store before the delete; expected is
    // what remains, e.g. with row 0 (a) chosen and {c, a, b} stored meanwhile the delete leaves
    // {c, b}, while an unreadable list stays as written.
    const Case cases[] = {
        { "another post saved", document({ c, a, b }).dump(), 0, document({ c, b }).dump() },
        { "the chosen post saved again", document({ bSavedAgain, a }).dump(), 1, document({ a }).dump() },
        { "the chosen post gone", document({ b }).dump(), 0, document({ b }).dump() },
        { "the list became unreadable", "{\"history\": [", 0, "{\"history\": [" },
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        storeJSON("history", document({ a, b }));
        reopenTab();
        ASSERT_EQ(rows().size(), 2u);
        storeText("history", k.storedMeanwhile);
        swipeAndTapTrash(k.row);
        ASSERT_TRUE(waitForPopup("Delete"));
        tapPopupButton("Delete");
        // Parsing without exceptions marks the unreadable case as discarded, so it is compared as
        // text and its expected rows stay empty; every other case is compared as JSON, with the
        // rows built from it.
        const auto now = json::parse(k.expected, nullptr, false);
        std::vector<RowSeen> expectedRows;
        if (now.is_discarded()) {
            EXPECT_EQ(storedText("history"), k.expected);
        } else {
            EXPECT_EQ(storedJSON("history"), now);
            for (const auto& stored : now["history"])
                expectedRows.push_back(rowOf(stored, "placeholder"));
        }
        EXPECT_EQ(rows(), expectedRows) << "the rows show the stored list";
    }
}

// A swipe puts the table into editing; leaving the tab and coming back must close it and clear the
// swiped row.
TEST_F(HistoryTab, LeavingTheTabAndComingBackClosesAnOpenSwipe)
{
    storeJSON("history", document({ entry(0, ""), entry(1, "") }));
    reopenTab();
    ASSERT_TRUE(driver().swipeRow(table(), { 0, 0 })) << driver().lastError();
    ASSERT_TRUE(table()->isEditing());
    reopenTab();
    EXPECT_FALSE(table()->isEditing());
    EXPECT_FALSE(table()->swipedRow());
}

// isR false selects full mode; offline, tapping a row must show the Connection Error popup,
// deselect the row and send nothing.
TEST_F(HistoryTab, FullModeOfflineAsksToTryAgainAndOpensThePostOnceConnected)
{
    appStatus.isR = false;
    storeJSON("history", document({ entry(0, ""), entry(1, "") }));
    reopenTab();
    network.setOffline();
    tapRow(1);
    ASSERT_TRUE(waitForPopup("Connection Error"));
    EXPECT_EQ(popup(),
        (PopupSeen { "Connection Error", "Please check your internet connection.", { "Try Again", "Cancel" } }));
    EXPECT_FALSE(table()->indexPathForSelectedRow()) << "the row is deselected";
    tapPopupButton("Try Again");
    ASSERT_TRUE(waitForPopup("Connection Error")) << "still offline: the same popup again";
    ASSERT_TRUE(waitUntilSettled(env));
    // Neither a request to the primary backend nor the link in the console, so both offline tries
    // stopped before routing.
    EXPECT_TRUE(env.primary.requests().empty());
    EXPECT_FALSE(console.contains("NewInputText: https://example.test/p/1"));

    // Once online, Try Again routes the row's link, which the console shows right after the tap.
    network.setOnline();
    tapPopupButton("Try Again");
    EXPECT_TRUE(console.contains("NewInputText: https://example.test/p/1"));
    // The stand-in backend knows no such post: the router says so over this screen.
    ASSERT_TRUE(waitForPopup("No Result"));
    ASSERT_TRUE(waitUntilSettled(env));
    // Exactly one home request, so neither offline try sent one.
    EXPECT_EQ(env.primary.requests(Endpoint::home).size(), 1u);
}

// In full mode, tapping a link the backend knows pushes the video detail screen with that post's
// id after one home request, and no loading overlay is left over.
TEST_F(HistoryTab, FullModeReopensThePostThroughTheRouterAndComingBackReloads)
{
    appStatus.isR = false;
    const std::string link = env.primary.url("/tiktok/@alice/video/" + std::string(devbackend::fixtures::videoPostId));
    storeJSON("history",
        document({ entry(0, ""),
            { { "id", "1" }, { "username", "alice" }, { "date", "today" }, { "postURL", link }, { "imgB64", "" } } }));
    reopenTab();
    tapRow(1);
    auto detail = waitForPushed<VideoDetailVC>();
    ASSERT_TRUE(detail) << driver().dump();
    EXPECT_EQ(detail->postUrl, link);
    EXPECT_EQ(detail->postDetail.id, std::optional<std::string>(devbackend::fixtures::videoPostId));
    ASSERT_TRUE(waitUntilSettled(env));
    ASSERT_EQ(env.primary.requests(Endpoint::home).size(), 1u);
    EXPECT_FALSE(driver().window()->viewWithTag(loadingOverlayTag));

    // A save on the detail screen put a new entry at the head; coming back shows it.
    storeJSON("history", document({ entry(7, ""), entry(0, "") }));
    // An unanimated pop plus settle gives the History screen a new appearance, which rereads the
    // store and puts user7 first.
    navigation->popViewController(false);
    driver().settle();
    EXPECT_EQ(rows().front().title, "user7");
}

TEST_F(HistoryTab, BookmarkOnlyModeSendsThePostRequestUnderTheOverlayEvenOfflineAndOffersTheBookmark)
{
    // Bookmark-only mode: the switch true, or absent as before any status answer.
    struct Case {
        const char* name;
        std::optional<bool> isR;
        std::string link;
        bool known;
    };
    const Case cases[] = {
        { "isR true, a post the backend knows", true,
            env.primary.url("/tiktok/@alice/video/" + std::string(devbackend::fixtures::videoPostId)), true },
        { "isR absent, a link the backend refuses", std::nullopt, "https://example.test/p/1", false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        appStatus.isR = c.isR;
        env.primary.clearRequests();
        storeJSON("history",
            document({ entry(0, ""),
                { { "id", "1" }, { "username", "alice" }, { "date", "today" }, { "postURL", c.link },
                    { "imgB64", "" } } }));
        reopenTab();
        network.setOffline();
        // The answer waits a moment, so the overlay can be seen before it arrives.
        env.primary.faults().push(Endpoint::post, devbackend::Fault::delay(std::chrono::milliseconds(300)));
        // Offline is set only at the platform edge, yet this tap must still send the post request
        // to the loopback backend.
        tapRow(1);
        EXPECT_TRUE(driver().window()->viewWithTag(loadingOverlayTag)) << "the overlay shows before the answer";
        ASSERT_TRUE(driver().runUntil([&] { return !driver().window()->viewWithTag(loadingOverlayTag); }));
        ASSERT_TRUE(waitUntilSettled(env));
        // One post request carrying the row's link as its url query value, and no home request,
        // unlike full mode.
        auto posts = env.primary.requests(Endpoint::post);
        ASSERT_EQ(posts.size(), 1u);
        EXPECT_EQ(posts.front().query.value("url"), c.link);
        EXPECT_TRUE(env.primary.requests(Endpoint::home).empty());
        network.setOnline();

        // An unknown link ends in the No Result popup; a known one opens the Post alert, whose Add
        // to Bookmarks presents the collection picker for that link.
        if (!c.known) {
            ASSERT_TRUE(waitForPopup("No Result"));
            EXPECT_EQ(popup(), (PopupSeen { "No Result", "Please insert valid TikTok URL.", { "OK" } }));
            tapPopupButton("OK");
            continue;
        }
        ASSERT_TRUE(driver().runUntil([&] { return driver().alert() != nullptr; })) << driver().dump();
        EXPECT_EQ(driver().alert()->alertTitle(), "Post");
        ASSERT_TRUE(driver().tapAlertAction("Add to Bookmarks")) << driver().lastError();
        std::shared_ptr<SelectCollectionVC> picker;
        ASSERT_TRUE(driver().runUntil([&] {
            picker = std::dynamic_pointer_cast<SelectCollectionVC>(screen->presentedViewController());
            return picker != nullptr;
        })) << driver().dump();
        EXPECT_EQ(picker->video.url, c.link);
        // Dismissing the picker without animation leaves the screen bare for the next case.
        screen->dismiss(false);
        driver().settle();
    }
}

} // namespace
