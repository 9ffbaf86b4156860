#pragma once

#include "platform/ui/UIDriver.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UIStoryboard.h"
#include "platform/ui/UITableView.h"
#include "platform/ui/UIViewController.h"
#include "tests/support/BackendEnvironment.h"
#include "tests/support/ConsoleCapture.h"
#include "tests/support/FakeNetwork.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

// What a person sees of one row: its two lines and which picture it shows ("placeholder" for the image shown
// when the stored picture is none, else the picture's colour as "r,g,b" rounded to the nearest 0 or 255).
struct RowSeen {
    std::string title;
    std::string description;
    std::string picture;
    bool operator==(const RowSeen&) const = default;
};
std::ostream& operator<<(std::ostream& out, const RowSeen& row);

// What a person sees of a popup: title, description and the buttons from top to bottom.
struct PopupSeen {
    std::string title;
    std::string description;
    std::vector<std::string> buttons;
    bool operator==(const PopupSeen&) const = default;
};
std::ostream& operator<<(std::ostream& out, const PopupSeen& popup);

// The app's real scenes from the main storyboard on a manual-clock loop, with user defaults in a scratch
// folder, two stand-in backends on loopback and the network faked at the platform's edge (online at start).
class HistoryFixture : public testing::Test {
protected:
    HistoryFixture();
    ~HistoryFixture() override;

    template <class T> std::shared_ptr<T> instantiate(const std::string& identifier);
    // Shows `root` in a new key window and keeps a driver for it.
    void show(const std::shared_ptr<platform::UIViewController>& root);
    platform::UIDriver& driver() { return *driver_; }

    // Stored documents, as bytes and as parsed JSON (null when the key holds no data).
    void storeText(const std::string& key, const std::string& text);
    void storeJSON(const std::string& key, const nlohmann::json& document) { storeText(key, document.dump()); }
    std::optional<std::string> storedText(const std::string& key) const;
    nlohmann::json storedJSON(const std::string& key) const;

    // Base64 text of a small JPEG of one colour, as the app stores its pictures.
    static std::string jpegBase64(int red, int green, int blue);

    static std::vector<RowSeen> visibleRows(platform::UITableView& table);
    static std::string pictureSeen(const std::shared_ptr<platform::UIImage>& image);
    // The popup on show inside the presented popup screen, once it has scaled in; none when there is none.
    std::optional<PopupSeen> popup() const;
    bool waitForPopup(const std::string& title);
    // A person's tap on a popup button; the popup takes 0.1 s to close before the action runs.
    void tapPopupButton(const std::string& title);

    BackendEnvironment env;
    FakeNetwork network;
    ConsoleCapture console;
    std::shared_ptr<platform::UIStoryboard> storyboard;

private:
    std::unique_ptr<platform::UIDriver> driver_;
};

template <class T> std::shared_ptr<T> HistoryFixture::instantiate(const std::string& identifier)
{
    auto made = storyboard->instantiate<T>(identifier);
    EXPECT_TRUE(made) << "scene " << identifier;
    return made;
}
