#include "app/HeadlessSession.h"

#include <gtest/gtest.h>

namespace {

TEST(HeadlessSession, readsItsCommandLineAndRefusesWhatItDoesNotKnow)
{
    std::string error;
    auto options = HeadlessSession::parse(
        { "--settings", "/tmp/s.json", "--dump-after", "1.5", "--exit-after-launch", "--launch-timeout", "7" }, error);
    ASSERT_TRUE(options) << error;
    EXPECT_EQ(options->settingsFile, "/tmp/s.json");
    EXPECT_EQ(options->dumpAfterSeconds, 1.5);
    EXPECT_TRUE(options->exitAfterLaunch);
    EXPECT_EQ(options->launchTimeoutSeconds, 7);

    options = HeadlessSession::parse({}, error);
    ASSERT_TRUE(options);
    EXPECT_FALSE(options->settingsFile || options->dumpAfterSeconds || options->exitAfterLaunch);

    const std::vector<std::vector<std::string>> wrong = { { "--settings" }, { "--dump-after", "soon" },
        { "--dump-after", "-1" }, { "--launch-timeout" }, { "--verbose" } };
    for (auto& arguments : wrong) {
        error.clear();
        EXPECT_FALSE(HeadlessSession::parse(arguments, error)) << arguments.front();
        EXPECT_FALSE(error.empty());
    }
}

} // namespace
