#pragma once

#include "app/ZPTabBarController.h"
#include "data/CollectionModel.h"
#include "platform/ui/IndexPath.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIDriver.h"
#include "platform/ui/UITableView.h"
#include "tests/support/BackendEnvironment.h"
#include "tests/support/ConsoleCapture.h"
#include "tests/support/FakeNetwork.h"
#include "tests/support/RecordingURLOpener.h"
#include "tests/support/ShownPopup.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <optional>
#include <string>
#include <vector>

class CollectionsVC;
class CollectionDetailVC;
class KDPopupView;

// What a person sees of one row of a collection list.
struct ShownRow {
    std::string title;
    std::string description;
    // The image asset on show, or "picture" for a decoded thumbnail.
    std::string image;
    bool operator==(const ShownRow&) const = default;
};
std::ostream& operator<<(std::ostream& out, const ShownRow& row);

// The app's tab frame from the main storyboard in a key window, against two stand-in backends, with the
// user defaults in a scratch folder, the device online and URL opening recorded.
class CollectionsFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Opens the collections tab (the list reloads as it appears).
    std::shared_ptr<CollectionsVC> showCollectionsTab();
    // Opens the collections tab and the collection of the given row.
    std::shared_ptr<CollectionDetailVC> openCollection(std::size_t row);
    std::shared_ptr<platform::UINavigationController> tabNavigation(std::size_t tab) const;

    // A control on show that sends the action (buttons without a title, as the add buttons are).
    std::shared_ptr<platform::UIButton> buttonSending(const std::string& action) const;
    void tap(const std::shared_ptr<platform::UIButton>& button);
    // Taps a popup's button and lets its 0.1 s close and the action run.
    void tapPopupButton(const std::string& title);
    // A person's tap on an action of the alert or sheet on show, then the turn of the run loop after it.
    void chooseAlertAction(const std::string& title);
    std::vector<std::string> alertActionTitles() const;
    std::shared_ptr<platform::UITextField> alertField() const;

    static std::vector<ShownRow> rowsOf(platform::UITableView& table);
    // The popup presented on top, absent when none shows.
    std::optional<ShownPopup> presentedPopup() const;

    void store(const std::vector<CollectionModel>& collections);
    void storeBytes(const std::string& bytes);
    // The stored document as JSON (null when the key holds nothing).
    nlohmann::json storedDocument() const;
    std::string storedBytes() const;
    // As a new process would find the user defaults.
    void restartDefaults();

    // A real JPEG of one colour, as base64 text: what the screens store as a post's picture.
    static std::string jpegThumbnail(std::uint8_t shade = 90);

    BackendEnvironment env;
    FakeNetwork network;
    ConsoleCapture console;
    RecordingURLOpener opener { { "https" } };
    std::shared_ptr<ZPTabBarController> frame;
    std::unique_ptr<platform::UIDriver> driver;
};
