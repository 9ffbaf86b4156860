/*
 * Tests runSubprocess and DesktopURLOpener. The fixture writes shell scripts into a temporary
 * folder named by process id and points the "urlOpenerProgram" and "urlSchemeQueryProgram"
 * settings at them. Each script appends its arguments to a file next to itself, and recorded()
 * reads that file back. open() reports through a callback on the main RunLoop, which has a manual
 * clock, so tests spin it with runUntil up to a bound of 10. TearDown removes both settings, the
 * main loop and the folder.
 */
#include "platform/foundation/DesktopURLOpener.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/Subprocess.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

using platform::DesktopURLOpener;
using platform::Settings;

namespace {
TEST(Subprocess, passesArgumentsVerbatimAndFeedsInput)
{
    platform::SubprocessOptions capture;
    capture.captureOutput = true;
    // printf repeats "%s|" for every argument, so "a b", "$(id)" and "; rm -rf /" coming back
    // unchanged shows that no shell split or expanded them.
    auto echoed = platform::runSubprocess({ "printf", "%s|", "a b", "$(id)", "; rm -rf /" }, capture);
    ASSERT_TRUE(echoed.succeeded());
    EXPECT_EQ(echoed.output, "a b|$(id)|; rm -rf /|");

    // 300000 bytes go in on standard input, more than the default 64 KiB pipe capacity, and wc
    // must count exactly that many.
    std::string big(300000, 'x');
    capture.input = big;
    auto counted = platform::runSubprocess({ "wc", "-c" }, capture);
    ASSERT_TRUE(counted.succeeded());
    EXPECT_EQ(std::stoul(counted.output), big.size());

    // false exits with 1. A missing program and an empty argument list yield startError instead of
    // an exit status.
    EXPECT_EQ(platform::runSubprocess({ "false" }).exitStatus, 1);
    EXPECT_TRUE(platform::runSubprocess({ "/no/such/program" }).startError);
    EXPECT_TRUE(platform::runSubprocess({}).startError);
}

// Stand-ins for the desktop's programs: each records its arguments, one per line.
class DesktopOpenerTest : public testing::Test {
protected:
    void SetUp() override
    {
        std::filesystem::create_directories(folder);
        platform::RunLoop::setMain(loop);
        // Writes each argument on its own line to "opened" in the script's folder.
        writeProgram("opener", "printf '%s\\n' \"$@\" >> \"$(dirname \"$0\")/opened\"\n");
        // Knows a handler for "spotify" only, as xdg-mime prints the desktop file or nothing.
        writeProgram("query",
            "printf '%s\\n' \"$@\" >> \"$(dirname \"$0\")/queried\"\n"
            "[ \"$3\" = x-scheme-handler/spotify ] && echo spotify.desktop\nexit 0\n");
        Settings::shared().set("urlOpenerProgram", (folder / "opener").string());
        Settings::shared().set("urlSchemeQueryProgram", (folder / "query").string());
    }
    void TearDown() override
    {
        Settings::shared().remove("urlOpenerProgram");
        Settings::shared().remove("urlSchemeQueryProgram");
        platform::RunLoop::setMain(nullptr);
        std::filesystem::remove_all(folder);
    }
    void writeProgram(const std::string& name, const std::string& body)
    {
        // A shell shebang and the body, then mode 0755 so the opener can execute it.
        std::ofstream(folder / name) << "#!/bin/sh\n" << body;
        ::chmod((folder / name).c_str(), 0755);
    }
    std::string recorded(const std::string& name)
    {
        std::ifstream in(folder / name);
        return { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
    }

    // The process id in the name keeps concurrent test processes out of each other's folders.
    std::filesystem::path folder
        = std::filesystem::temp_directory_path() / ("quorvi-opener-" + std::to_string(::getpid()));
    std::shared_ptr<platform::RunLoop> loop = platform::RunLoop::create(platform::RunLoop::ClockMode::manual);
    DesktopURLOpener opener;
};

TEST_F(DesktopOpenerTest, handsTheURLOverAsOneArgument)
{
    std::optional<bool> opened;
    // The &, $(...) and ; must reach the opener as a single line.
    const std::string url = "https://example.com/a?x=1&y=$(id);b";
    opener.open(url, [&](bool result) { opened = result; });
    ASSERT_TRUE(loop->runUntil([&] { return opened.has_value(); }, 10));
    EXPECT_TRUE(*opened);
    EXPECT_EQ(recorded("opened"), url + "\n");
}

TEST_F(DesktopOpenerTest, refusesTextsThatAreNoURL)
{
    // An empty text, option-like texts with a leading dash and a text with spaces are all refused,
    // and canOpenURL agrees with open.
    for (const char* bad : { "", "--help", "-x http://a", "not a url" }) {
        std::optional<bool> opened;
        opener.open(bad, [&](bool result) { opened = result; });
        ASSERT_TRUE(loop->runUntil([&] { return opened.has_value(); }, 10));
        EXPECT_FALSE(*opened) << bad;
        EXPECT_FALSE(opener.canOpenURL(bad)) << bad;
    }
    EXPECT_EQ(recorded("opened"), "");
}

TEST_F(DesktopOpenerTest, asksTheDesktopForSchemeHandlers)
{
    EXPECT_TRUE(opener.canOpenURL("spotify://track/1"));
    EXPECT_FALSE(opener.canOpenURL("googlegmail:///co?to=a@b.org"));
    // Each query passes "query default x-scheme-handler/<scheme>", the argument form of xdg-mime.
    EXPECT_EQ(recorded("queried"),
        "query\ndefault\nx-scheme-handler/spotify\nquery\ndefault\nx-scheme-handler/googlegmail\n");
    // The web and mail schemes fall back to the opener's own choice and need no query.
    EXPECT_TRUE(opener.canOpenURL("https://example.com"));
    EXPECT_TRUE(opener.canOpenURL("mailto:support@example.com"));
    // With the opener program missing, even https cannot be opened.
    Settings::shared().set("urlOpenerProgram", (folder / "missing").string());
    EXPECT_FALSE(opener.canOpenURL("https://example.com"));
}

TEST_F(DesktopOpenerTest, reportsAnOpenerThatCannotRun)
{
    Settings::shared().set("urlOpenerProgram", (folder / "missing").string());
    std::optional<bool> opened;
    opener.open("https://example.com", [&](bool result) { opened = result; });
    ASSERT_TRUE(loop->runUntil([&] { return opened.has_value(); }, 10));
    EXPECT_FALSE(*opened);
}
// A link that stays closed is said in one line naming it and the reason; an opened one prints nothing. The
// opener is the desktop's own, found on the PATH as in the app.
TEST_F(DesktopOpenerTest, saysWhichLinkStayedClosedAndWhy)
{
    // Without the setting the opener falls back to xdg-open found on PATH.
    Settings::shared().remove("urlOpenerProgram");
    const std::string path = std::getenv("PATH");
    const auto withOpener = folder / "with-opener", failing = folder / "failing", empty = folder / "empty";
    // Two PATH folders each hold an xdg-open that exits with 0 or 4. The third folder holds none.
    for (const auto& [bin, body] : { std::pair { withOpener, "exit 0\n" }, std::pair { failing, "exit 4\n" } }) {
        std::filesystem::create_directories(bin);
        std::ofstream(bin / "xdg-open") << "#!/bin/sh\n" << body;
        ::chmod((bin / "xdg-open").c_str(), 0755);
    }
    std::filesystem::create_directories(empty);
    const std::string url = "https://www.example.com/@dana";
    const std::pair<std::filesystem::path, std::string> cases[] = {
        { withOpener, "" },
        { failing, "Cannot open " + url + ": xdg-open exited with status 4\n" },
        { empty, "Cannot open " + url + ": no program xdg-open to open it (No such file or directory)\n" },
    };
    for (const auto& [bin, said] : cases) {
        SCOPED_TRACE(bin.filename());
        ::setenv("PATH", bin.c_str(), 1);
        testing::internal::CaptureStderr();
        std::optional<bool> opened;
        opener.open(url, [&](bool result) { opened = result; });
        // The result is kept and asserted later, so PATH and stderr are restored even when the
        // loop times out.
        const bool ended = loop->runUntil([&] { return opened.has_value(); }, 10);
        ::setenv("PATH", path.c_str(), 1);
        const std::string printed = testing::internal::GetCapturedStderr();
        ASSERT_TRUE(ended);
        // Only a successful open prints nothing.
        EXPECT_EQ(*opened, said.empty());
        EXPECT_EQ(printed, said);
    }
}
} // namespace
