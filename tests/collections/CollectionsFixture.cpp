/*
 * Drives the app's tab frame for the collection tests. SetUp loads the tab controller from the
 * "Main" storyboard and wraps it in a UIDriver. Each helper that taps or selects then advances the
 * driver's clock by one step, so the transition it starts has run before the test looks. The
 * reading helpers turn what is on screen (table rows, the presented popup, alert actions and
 * fields) into plain values that can be compared. The stored list lives under the user-defaults
 * key "collection": store writes it through the app's own saveCollections, while storeBytes and
 * the readers work on the raw bytes, so tests can plant unreadable documents and check them
 * afterwards.
 */
#include "tests/collections/CollectionsFixture.h"

#include "app/AppClasses.h"
#include "data/Collection.h"
#include "data/LocalStorage.h"
#include "data/StatusBase.h"
#include "platform/foundation/Base64.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/UIAlertController.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIStackView.h"
#include "platform/ui/UIStoryboard.h"
#include "platform/ui/UITabBarItem.h"
#include "platform/ui/UIWindow.h"
#include "screens/collections/CollectionDetailVC.h"
#include "screens/collections/CollectionTBC.h"
#include "screens/collections/CollectionsVC.h"
#include "uikit/AppVersion.h"
#include "uikit/KDPopupView.h"

using namespace platform;

std::ostream& operator<<(std::ostream& out, const ShownRow& row)
{
    // Lets gtest print a ShownRow in failure messages as the quoted title and description, then
    // the image in brackets, e.g. "Cars" / "0 posts" [collection-thumbnail].
    return out << '"' << row.title << "\" / \"" << row.description << "\" [" << row.image << ']';
}

void CollectionsFixture::SetUp()
{
    linkAppClasses();
    // The find screen of the first tab offers an update unless the status names this version as the latest.
    appStatus.lastVersion = appVersion();
    auto board = UIStoryboard::load("Main");
    // A failed load stops SetUp with the loader's error in the message, and gtest then skips the
    // test body.
    ASSERT_TRUE(board) << board.error();
    frame = board.value()->instantiate<ZPTabBarController>("ZPTabBarController");
    ASSERT_TRUE(frame);
    driver = std::make_unique<UIDriver>(UIDriver::showing(frame));
    // Settles once, so every test begins after the frame's first appearance has been processed.
    driver->settle();
}

void CollectionsFixture::TearDown()
{
    // Lets running animations and transitions end on this test's clock.
    if (driver)
        driver->advance(1);
    // The driver was built around the frame, so it is released first. The shared application and
    // the tab bar item appearance are process-wide, so they are reset here or they would carry
    // into the next test.
    driver.reset();
    frame.reset();
    UIApplication::shared().reset();
    UITabBarItem::appearance().reset();
}

std::shared_ptr<UINavigationController> CollectionsFixture::tabNavigation(std::size_t tab) const
{
    // at() throws std::out_of_range for a tab index past the end, and the cast gives null when
    // that tab's controller is not a navigation controller.
    return std::dynamic_pointer_cast<UINavigationController>(frame->viewControllers().at(tab));
}

std::shared_ptr<CollectionsVC> CollectionsFixture::showCollectionsTab()
{
    // Tab 1 is the collections tab. EXPECT is used rather than ASSERT because this helper returns
    // a value; the root of that tab's navigation stack is the list screen that is returned.
    EXPECT_TRUE(driver->selectTab(frame, 1)) << driver->lastError();
    driver->advance(1);
    return std::dynamic_pointer_cast<CollectionsVC>(tabNavigation(1)->viewControllers().front());
}

std::shared_ptr<CollectionDetailVC> CollectionsFixture::openCollection(std::size_t row)
{
    auto tab = showCollectionsTab();
    EXPECT_TRUE(driver->selectRow(tab->tableView.lock(), IndexPath::forRow(row))) << driver->lastError();
    driver->advance(1);
    // back() is the top of the navigation stack, the pushed detail screen; the result is null if
    // the row tap pushed something else or nothing.
    return std::dynamic_pointer_cast<CollectionDetailVC>(tabNavigation(1)->viewControllers().back());
}

std::shared_ptr<UIButton> CollectionsFixture::buttonSending(const std::string& action) const
{
    return driver->buttonSending(action);
}

void CollectionsFixture::tap(const std::shared_ptr<UIButton>& button)
{
    // A fatal assertion inside this void helper only returns from the helper, so the calling test
    // goes on running unless it checks for failures itself.
    ASSERT_TRUE(button);
    ASSERT_TRUE(driver->tap(button)) << driver->lastError();
    driver->advance(1);
}

void CollectionsFixture::tapPopupButton(const std::string& title)
{
    ASSERT_TRUE(driver->tapButton(title)) << driver->lastError();
    driver->advance(1);
}

void CollectionsFixture::chooseAlertAction(const std::string& title)
{
    ASSERT_TRUE(driver->tapAlertAction(title)) << driver->lastError();
    driver->advance(1);
}

std::vector<std::string> CollectionsFixture::alertActionTitles() const
{
    std::vector<std::string> titles;
    // Empty when no alert is on show. An action without a title adds "", so the result keeps
    // exactly one entry per action.
    if (auto alert = driver->alert())
        for (const auto& action : alert->actions())
            titles.push_back(action->title().value_or(""));
    return titles;
}

std::shared_ptr<UITextField> CollectionsFixture::alertField() const
{
    auto alert = driver->alert();
    // Null when no alert is on show or the alert has no text field; only the first field is
    // returned.
    return alert && !alert->textFields().empty() ? alert->textFields().front() : nullptr;
}

std::vector<ShownRow> CollectionsFixture::rowsOf(UITableView& table)
{
    std::vector<ShownRow> rows;
    // Only the visible rows are read, so for a long table this is the window currently on screen,
    // not the whole list.
    for (const auto& indexPath : table.indexPathsForVisibleRows()) {
        auto cell = std::dynamic_pointer_cast<CollectionTBC>(table.cellForRow(indexPath));
        if (!cell) {
            // A cell of another type becomes a marker row rather than being dropped, so a
            // comparison shows the wrong cell instead of a shorter list.
            rows.push_back({ "(not a collection row)", "", "" });
            continue;
        }
        ShownRow row;
        row.title = cell->lblTitle.lock()->text().value_or("");
        row.description = cell->lblDescription.lock()->text().value_or("");
        auto image = cell->imgView.lock()->image();
        // An image with no asset name came from decoded data and reads "picture"; otherwise the
        // asset name is reported, e.g. "collection-thumbnail". No image at all reads "(none)".
        row.image = !image ? "(none)" : image->assetName().empty() ? "picture" : image->assetName();
        rows.push_back(row);
    }
    return rows;
}

std::optional<ShownPopup> CollectionsFixture::presentedPopup() const
{
    auto top = driver->topController();
    // The popup is found by its tag inside the top controller's view, so a popup added to any
    // other controller is not seen.
    auto popup
        = top ? std::dynamic_pointer_cast<KDPopupView>(top->view()->viewWithTag(KDPopupView::popupTag)) : nullptr;
    if (!popup)
        return std::nullopt;
    return readPopup(*popup);
}

// Goes through the app's own writer, so the stored bytes have exactly the format the screens
// produce.
void CollectionsFixture::store(const std::vector<CollectionModel>& collections) { saveCollections(collections); }

void CollectionsFixture::storeBytes(const std::string& bytes)
{
    // Writes the bytes as given under the same key the app reads, bypassing the app's encoder.
    UserDefaults::standardUserDefaults().set("collection", dataFromString(bytes));
}

std::string CollectionsFixture::storedBytes() const
{
    auto bytes = UserDefaults::standardUserDefaults().data("collection");
    // "<absent>" tells a missing key apart from stored empty bytes.
    return bytes ? stringFromData(*bytes) : std::string("<absent>");
}

nlohmann::json CollectionsFixture::storedDocument() const
{
    auto bytes = UserDefaults::standardUserDefaults().data("collection");
    // nlohmann::json::parse throws on malformed bytes, so this is only for documents expected to
    // be valid; a missing key gives a null json.
    return bytes ? nlohmann::json::parse(stringFromData(*bytes)) : nlohmann::json();
}

void CollectionsFixture::restartDefaults() { UserDefaults::standardUserDefaults().reloadFromDisk(); }

std::string CollectionsFixture::jpegThumbnail(std::uint8_t shade)
{
    auto jpeg = UIImage::filled(12, 16, shade, 40, 200)->jpegData(0.3);
    // Gives an empty string if the JPEG encoding produced nothing.
    return jpeg ? base64Encode(*jpeg) : std::string();
}
