#include "platform/foundation/Settings.h"
#include "platform/foundation/UUID.h"
#include "platform/services/UIDevice.h"
#include "tests/support/ConsoleCapture.h"
#include "tests/support/ScratchFolder.h"
#include "uikit/DeviceId.h"
#include "uikit/DeviceLanguageCode.h"
#include "uikit/TodayDateString.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

namespace {
// Points the device's data folder somewhere for one test and forgets what the device read so far.
class DataFolder {
public:
    explicit DataFolder(const std::filesystem::path& folder)
    {
        platform::Settings::shared().set("dataDirectory", folder.string());
        platform::UIDevice::currentDevice().resetForTesting();
    }
    ~DataFolder() { platform::UIDevice::currentDevice().resetForTesting(); }
};

// The identifier is read once per run, so each case needs a run of its own: it runs in a freshly started
// copy of this test program and reports through its exit code.
void inFreshRun(const std::function<bool()>& check)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::exit(check() ? 0 : 1), testing::ExitedWithCode(0), "");
}

bool expectEqual(const std::string& actual, const std::string& expected, const char* what)
{
    if (actual != expected)
        std::cerr << what << ": \"" << actual << "\" instead of \"" << expected << "\"\n";
    return actual == expected;
}

TEST(DeviceId, isTheVendorIdentifierReadOnceForTheRun)
{
    inFreshRun([] {
        ScratchFolder scratch;
        DataFolder first(scratch / "first");
        const std::string id = deviceId();
        const auto vendor = platform::UIDevice::currentDevice().identifierForVendor();
        if (!vendor || !expectEqual(id, vendor->uuidString(), "the vendor identifier's standard text"))
            return false;
        // Another installation's identifier only shows at the next run.
        DataFolder second(scratch / "second");
        const auto other = platform::UIDevice::currentDevice().identifierForVendor();
        return other && other->uuidString() != id && expectEqual(deviceId(), id, "a second read");
    });
}

TEST(DeviceId, withoutAnIdentifierStaysDeviceIdForTheRun)
{
    inFreshRun([] {
        ScratchFolder scratch;
        // A file where the data folder should be: the identifier can be neither read nor stored.
        std::ofstream(scratch / "blocked") << "not a folder";
        {
            DataFolder blocked(scratch / "blocked");
            if (!expectEqual(deviceId(), "device-id", "without an identifier"))
                return false;
        }
        DataFolder usable(scratch / "usable");
        return platform::UIDevice::currentDevice().identifierForVendor()
            && expectEqual(deviceId(), "device-id", "once an identifier could be made");
    });
}

// Sets the process environment for one test and restores it.
class Environment {
public:
    Environment(std::initializer_list<std::pair<const char*, const char*>> values)
    {
        for (auto [name, value] : values) {
            const char* old = std::getenv(name);
            saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
            ::setenv(name, value, 1);
        }
        ::tzset();
    }
    ~Environment()
    {
        for (auto& [name, value] : saved_) {
            if (value)
                ::setenv(name.c_str(), value->c_str(), 1);
            else
                ::unsetenv(name.c_str());
        }
        ::tzset();
    }

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// Today in a fixed zone, in the day-month-year order given.
std::string todayIn(std::chrono::hours offset, const char* format)
{
    auto day = std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now() + offset);
    std::chrono::year_month_day ymd { day };
    char text[16];
    const unsigned d = static_cast<unsigned>(ymd.day()), m = static_cast<unsigned>(ymd.month());
    const int y = static_cast<int>(ymd.year());
    if (std::string(format) == "dmy")
        std::snprintf(text, sizeof text, "%02u.%02u.%04d", d, m, y);
    else
        std::snprintf(text, sizeof text, "%04d/%02u/%02u", y, m, d);
    return text;
}

TEST(TodayDateString, followsTheDeviceLocaleAndTimeZone)
{
    // Kiritimati is 14 hours ahead of UTC: on most hours of the day its date differs from UTC's. The zone
    // is read once per run, the locale at every call.
    Environment zone { { "TZ", "Pacific/Kiritimati" } };
    const auto ahead = std::chrono::hours { 14 };
    struct Case {
        const char* locale;
        const char* order;
    };
    for (const auto& c : { Case { "de_DE.UTF-8", "dmy" }, Case { "ja_JP.UTF-8", "ymd" } }) {
        SCOPED_TRACE(c.locale);
        Environment locale { { "LC_ALL", c.locale } };
        const auto before = todayIn(ahead, c.order);
        const auto text = todayDateString();
        const auto after = todayIn(ahead, c.order);
        EXPECT_TRUE(text == before || text == after) << text << " is neither " << before << " nor " << after;
    }
}
TEST(DeviceLanguageCode, isTheFirstTwoCharactersOfTheFirstPreferredLanguage)
{
    struct Case {
        const char* preferred;
        const char* code;
    };
    const Case cases[] = { { "zh-Hans-CN:en", "zh" }, { "x", "x" }, { "pt_BR", "pt" } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.preferred);
        Environment language { { "LANGUAGE", c.preferred } };
        ConsoleCapture console;
        EXPECT_EQ(deviceLanguageCode(), c.code);
        EXPECT_TRUE(console.contains(std::string("Your device language -> ") + c.code));
    }
}
} // namespace
