/*
 * Implements the shared fixture for history screen tests. It loads the Main storyboard, shows a
 * root controller through a UIDriver, and reads back what the screen shows, table rows as RowSeen
 * and the popup as PopupSeen, with each picture cut down to a short name. It also stores text in
 * UserDefaults and reads it back as a new process would, and makes small JPEGs as Base64. show
 * must come before waitForPopup and tapPopupButton, which use the driver without checking it.
 */
#include "tests/histories/HistoryFixture.h"

#include "app/AppClasses.h"
#include "platform/foundation/Base64.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIStackView.h"
#include "platform/ui/UIStoryboard.h"
#include "platform/ui/UIWindow.h"
#include "screens/collections/CollectionTBC.h"
#include "uikit/KDPopupView.h"

using namespace platform;

// Used by gtest to print rows in failure messages: quoted title and description, picture in
// brackets.
std::ostream& operator<<(std::ostream& out, const RowSeen& row)
{
    return out << '"' << row.title << "\" / \"" << row.description << "\" [" << row.picture << ']';
}

std::ostream& operator<<(std::ostream& out, const PopupSeen& popup)
{
    out << '"' << popup.title << "\" / \"" << popup.description << "\" [";
    for (const auto& title : popup.buttons)
        out << ' ' << title;
    return out << " ]";
}

HistoryFixture::HistoryFixture()
{
    linkAppClasses();
    auto board = UIStoryboard::load("Main");
    // A failed load fails the test but not the constructor, and storyboard stays unset.
    EXPECT_TRUE(board) << (board ? "" : board.error());
    if (board)
        storyboard = board.value();
}

HistoryFixture::~HistoryFixture()
{
    // Animations and transitions end on this test's clock before the window goes.
    if (driver_)
        driver_->advance(1);
    // The driver goes before the application is reset.
    driver_.reset();
    UIApplication::shared().reset();
}

void HistoryFixture::show(const std::shared_ptr<UIViewController>& root)
{
    // Replaces any driver from an earlier show.
    driver_ = std::make_unique<UIDriver>(UIDriver::showing(root));
    driver_->settle();
}

void HistoryFixture::storeText(const std::string& key, const std::string& text)
{
    // Stored as bytes, not as a string value.
    UserDefaults::standardUserDefaults().set(key, dataFromString(text));
}

std::optional<std::string> HistoryFixture::storedText(const std::string& key) const
{
    // As a new process would find it on disk.
    UserDefaults::standardUserDefaults().reloadFromDisk();
    auto bytes = UserDefaults::standardUserDefaults().data(key);
    // A missing key gives nullopt.
    if (!bytes)
        return std::nullopt;
    return stringFromData(*bytes);
}

nlohmann::json HistoryFixture::storedJSON(const std::string& key) const
{
    auto text = storedText(key);
    // With exceptions off, bad text gives a discarded value instead of throwing; a missing key
    // gives null.
    return text ? nlohmann::json::parse(*text, nullptr, false) : nlohmann::json();
}

std::string HistoryFixture::jpegBase64(int red, int green, int blue)
{
    auto image = UIImage::filled(
        24, 24, static_cast<std::uint8_t>(red), static_cast<std::uint8_t>(green), static_cast<std::uint8_t>(blue));
    // Quality 0.3 keeps the picture small.
    auto jpeg = image->jpegData(0.3);
    EXPECT_TRUE(jpeg);
    // An empty string when encoding fails, after the EXPECT has failed the test.
    return jpeg ? base64Encode(*jpeg) : std::string();
}

std::string HistoryFixture::pictureSeen(const std::shared_ptr<UIImage>& image)
{
    // Order matters: null, then the placeholder asset, then any other asset name, and only then
    // the pixels.
    if (!image)
        return "none";
    if (image->assetName() == "history-placeholder")
        return "placeholder";
    if (!image->assetName().empty())
        return image->assetName();
    const auto& pixels = image->pixels();
    if (pixels.size() < 4)
        return "empty";
    // Each of the first three bytes is cut at 128, so JPEG loss does not change the answer: 250,
    // 3, 1 reads "255,0,0".
    auto channel = [&](int i) { return std::to_string(pixels[static_cast<std::size_t>(i)] >= 128 ? 255 : 0); };
    return channel(0) + "," + channel(1) + "," + channel(2);
}

std::vector<RowSeen> HistoryFixture::visibleRows(UITableView& table)
{
    std::vector<RowSeen> rows;
    for (const auto& cell : table.visibleCells()) {
        auto row = std::dynamic_pointer_cast<CollectionTBC>(cell);
        if (!row) {
            // Another kind of cell still counts as a row, so row counts stay comparable.
            rows.push_back({ "(not a CollectionTBC)", "", "" });
            continue;
        }
        RowSeen seen;
        // A released outlet or a label with no text leaves the field empty.
        if (auto label = row->lblTitle.lock())
            seen.title = label->text().value_or("");
        if (auto label = row->lblDescription.lock())
            seen.description = label->text().value_or("");
        if (auto imageView = row->imgView.lock())
            seen.picture = pictureSeen(imageView->image());
        rows.push_back(seen);
    }
    return rows;
}

std::optional<PopupSeen> HistoryFixture::popup() const
{
    auto top = driver_ ? driver_->topController() : nullptr;
    // The popup is found by its tag on the top controller's view; with no driver or top controller
    // there is none.
    auto view = top ? top->view()->viewWithTag(KDPopupView::popupTag) : nullptr;
    auto shown = std::dynamic_pointer_cast<KDPopupView>(view);
    if (!shown)
        return std::nullopt;
    PopupSeen seen;
    if (auto label = shown->lblTitle.lock())
        seen.title = label->text().value_or("");
    if (auto label = shown->lblDescription.lock())
        seen.description = label->text().value_or("");
    if (auto stack = shown->buttonStackView.lock())
        for (const auto& arranged : stack->arrangedSubviews())
            if (auto button = std::dynamic_pointer_cast<UIButton>(arranged))
                seen.buttons.push_back(button->currentTitle().value_or(""));
    return seen;
}

bool HistoryFixture::waitForPopup(const std::string& title)
{
    // Polls until a popup with exactly this title shows.
    bool seen = driver_->runUntil([&] {
        auto now = popup();
        return now && now->title == title;
    });
    // Lets it scale in, so a tap reaches its buttons.
    driver_->advance(0.3);
    EXPECT_TRUE(seen) << "no \"" << title << "\" popup; showing "
                      << (popup() ? *popup() : PopupSeen { "(none)", "", {} });
    return seen;
}

void HistoryFixture::tapPopupButton(const std::string& title)
{
    // ASSERT ends the call on a failed tap; the 0.2-second advance lets the tap's effects play
    // out.
    ASSERT_TRUE(driver_->tapButton(title)) << driver_->lastError();
    driver_->advance(0.2);
}
