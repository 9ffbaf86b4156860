/*
 * Gives each storage test a scratch folder as dataDirectory, fresh standard user defaults in its
 * defaults subfolder, and std::cout captured into a string. TearDown synchronizes the defaults
 * before it restores the console. The helpers read and write raw JSON bytes under a key, and the
 * three lines are the store's messages as they are printed.
 */
#pragma once

#include "platform/foundation/Data.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/UserDefaults.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>

// Each test gets its own scratch data folder and user defaults, and sees what was printed to the console.
class StorageFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // An empty scratch path would set dataDirectory to nothing, so the test stops before that.
        ASSERT_FALSE(scratch_.path().empty());
        platform::Settings::shared().set("dataDirectory", scratch_.path().string());
        platform::UserDefaults::resetStandardUserDefaults(defaultsFolder());
        // rdbuf returns the buffer it replaces; TearDown puts it back so that later output reaches
        // the real console again.
        savedCout_ = std::cout.rdbuf(console_.rdbuf());
    }

    void TearDown() override
    {
        defaults().synchronize();
        std::cout.rdbuf(savedCout_);
    }

    std::filesystem::path defaultsFolder() const { return scratch_ / "defaults"; }
    platform::UserDefaults& defaults() { return platform::UserDefaults::standardUserDefaults(); }

    // As a new process would find the stored values.
    void restart() { platform::UserDefaults::resetStandardUserDefaults(defaultsFolder()); }

    // The console lines printed since the last call.
    std::string takeConsole()
    {
        std::string text = console_.str();
        console_.str({});
        return text;
    }

    void storeText(const std::string& key, const std::string& json)
    {
        defaults().set(key, platform::dataFromString(json));
    }

    std::string storedText(const std::string& key)
    {
        auto bytes = defaults().data(key);
        // A missing value becomes "<absent>", so a comparison against stored JSON shows that
        // nothing is there.
        return bytes ? platform::stringFromData(*bytes) : std::string("<absent>");
    }

private:
    ScratchFolder scratch_;
    std::ostringstream console_;
    std::streambuf* savedCout_ = nullptr;
};

inline const std::string noValueLine = "No data object found for the given key\n";
inline const std::string unableToDecodeLine = "Unable to decode object into given type\n";
inline const std::string unableToEncodeLine = "Unable to encode object into data\n";
