/*
 * Checks HeadlessSession::parse against argument vectors. Recognised flags fill the returned
 * options. An empty vector still yields options with nothing set. Each malformed or unknown vector
 * yields no options and a non-empty error. The second test reads the window's script: taps, typed
 * text, drags and the close time.
 */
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

    // Parsing no arguments is a success; only the fields checked here must stay unset.
    options = HeadlessSession::parse({}, error);
    ASSERT_TRUE(options);
    EXPECT_FALSE(options->settingsFile || options->dumpAfterSeconds || options->exitAfterLaunch);

    // Each vector is wrong in its own way: a flag with no value, a time that is not a number or is
    // negative, an unknown flag, a tap with one or three coordinates, a drag with three or five
    // coordinates or no "@" time, and "--headless" combined with a drag or a close time.
    const std::vector<std::vector<std::string>> wrong
        = { { "--settings" }, { "--dump-after", "soon" }, { "--dump-after", "-1" }, { "--launch-timeout" },
              { "--verbose" }, { "--tap", "10@1" }, { "--tap", "10,20,30@1" }, { "--drag", "10,20,30@1" },
              { "--drag", "10,20,30,40,50@1" }, { "--drag", "10,20,30,40" }, { "--close-after" },
              { "--headless", "--drag", "1,2,3,4@1" }, { "--headless", "--close-after", "1" } };
    for (auto& arguments : wrong) {
        // Cleared so that every rejected case has to write its own message.
        error.clear();
        // The first argument is streamed so a failure names the case that was accepted.
        EXPECT_FALSE(HeadlessSession::parse(arguments, error)) << arguments.front();
        EXPECT_FALSE(error.empty());
    }
}

// The window's script: what a person does, in the window's points, at seconds after the start.
TEST(HeadlessSession, readsTheWindowsScript)
{
    std::string error;
    auto options = HeadlessSession::parse(
        { "--tap", "187,770@1", "--type", "a@b@2", "--drag", "200,600,200,150.5@3", "--close-after", "4.5" }, error);
    ASSERT_TRUE(options) << error;
    ASSERT_EQ(options->taps.size(), 1u);
    EXPECT_EQ(options->taps[0].x, 187);
    EXPECT_EQ(options->taps[0].y, 770);
    EXPECT_EQ(options->taps[0].at, 1);
    ASSERT_EQ(options->typings.size(), 1u);
    // Only the last "@" separates the time here, so "a@b@2" types "a@b" at second 2.
    EXPECT_EQ(options->typings[0].text, "a@b");
    ASSERT_EQ(options->drags.size(), 1u);
    const auto& drag = options->drags[0];
    EXPECT_EQ(std::vector<double>({ drag.fromX, drag.fromY, drag.toX, drag.toY, drag.at }),
        std::vector<double>({ 200, 600, 200, 150.5, 3 }));
    EXPECT_EQ(options->closeAfterSeconds, 4.5);
}

} // namespace
