/*
 * Tests the platform's device, pasteboard and StoreKit services. They take their state from
 * Settings, a data folder, uname, and stores or presenters that tests inject. Several tests reset
 * the shared instance they touched before returning.
 */
#include "platform/services/SKStoreReviewController.h"
#include "platform/services/SKStorefront.h"
#include "platform/services/UIDevice.h"
#include "platform/services/UIPasteboard.h"

#include "TestMedia.h"

#include "platform/foundation/Settings.h"

#include <gtest/gtest.h>

#include <sys/utsname.h>

using platform::Settings;
using platform::UIDevice;

namespace {
// The identifier is stored in the data folder as its UUID string plus a newline. resetForTesting
// acts like a new run, which reads that file back. A folder that cannot be written gives no
// identifier.
TEST(UIDevice, keepsOneVendorIdentifierPerInstallation)
{
    ScratchFolder data;
    Settings::shared().set("dataDirectory", data.path().string());
    auto& device = UIDevice::currentDevice();
    device.resetForTesting();
    auto first = device.identifierForVendor();
    ASSERT_TRUE(first.has_value());
    // A new run reads the stored one back.
    device.resetForTesting();
    EXPECT_EQ(device.identifierForVendor(), first);
    EXPECT_EQ(testmedia::readFile(data / "vendor-identifier"), first->uuidString() + "\n");

    // Another installation (another data folder) has another identifier.
    ScratchFolder other;
    Settings::shared().set("dataDirectory", other.path().string());
    device.resetForTesting();
    EXPECT_NE(device.identifierForVendor(), first);

    // A data folder that cannot be written gives no identifier rather than a new one each run.
    Settings::shared().set("dataDirectory", "/proc/quorvi-nowhere");
    device.resetForTesting();
    EXPECT_FALSE(device.identifierForVendor().has_value());
    // Resets again, so the next test reads its own folder afresh.
    device.resetForTesting();
}

// Each name must equal the matching uname field.
TEST(UIDevice, namesTheSystemAndMachineFromUname)
{
    utsname names {};
    ASSERT_EQ(::uname(&names), 0);
    auto& device = UIDevice::currentDevice();
    EXPECT_EQ(device.machine(), names.machine);
    EXPECT_EQ(device.systemVersion(), names.release);
    EXPECT_EQ(device.systemName(), names.sysname);
    EXPECT_FALSE(device.machine().empty());
}

TEST(UIPasteboard, holdsTextUntilReplacedAndCanBeBackedElsewhere)
{
    auto& pasteboard = platform::UIPasteboard::generalPasteboard();
    // With no store, the pasteboard holds the text itself, and each set raises changeCount.
    pasteboard.setStore(nullptr);
    EXPECT_FALSE(pasteboard.string().has_value());
    const auto before = pasteboard.changeCount();
    pasteboard.setString("https://vm.tiktok.com/x/");
    EXPECT_EQ(pasteboard.string(), "https://vm.tiktok.com/x/");
    EXPECT_GT(pasteboard.changeCount(), before);

    struct Clipboard : platform::PasteboardStore {
        std::optional<std::string> text = "from the desktop";
        std::optional<std::string> string() override { return text; }
        void setString(std::optional<std::string> value) override { text = std::move(value); }
    };
    auto clipboard = std::make_shared<Clipboard>();
    // With a store set, reads and writes go through it; setting nullopt clears the store's text.
    pasteboard.setStore(clipboard);
    EXPECT_EQ(pasteboard.string(), "from the desktop");
    pasteboard.setString(std::nullopt);
    EXPECT_FALSE(clipboard->text.has_value());
    pasteboard.setStore(nullptr);
}

TEST(StoreKit, storefrontComesFromTheSettings)
{
    Settings::shared().set("storefrontCountry", "DEU");
    ASSERT_TRUE(platform::SKStorefront::current().has_value());
    EXPECT_EQ(platform::SKStorefront::current()->countryCode(), "DEU");
    // An empty country counts as no storefront, the same as a removed setting.
    Settings::shared().set("storefrontCountry", "");
    EXPECT_FALSE(platform::SKStorefront::current().has_value());
    Settings::shared().remove("storefrontCountry");
    EXPECT_FALSE(platform::SKStorefront::current().has_value());
}

TEST(StoreKit, recordsEveryRatingRequest)
{
    // A manual clock makes the recorded request times exact: 0, and 5 after advancing five
    // seconds.
    auto loop = platform::RunLoop::create(platform::RunLoop::ClockMode::manual);
    platform::RunLoop::setMain(loop);
    platform::SKStoreReviewController::resetForTesting();
    int presented = 0;
    // The presenter runs once for every request.
    platform::SKStoreReviewController::setPresenter([&] { ++presented; });
    platform::SKStoreReviewController::requestReview();
    loop->advance(5);
    platform::SKStoreReviewController::requestReview();
    EXPECT_EQ(platform::SKStoreReviewController::requests(), (std::vector<double> { 0, 5 }));
    EXPECT_EQ(presented, 2);
    platform::SKStoreReviewController::resetForTesting();
    // Clears the main loop so later tests do not use this one.
    platform::RunLoop::setMain(nullptr);
}
} // namespace
