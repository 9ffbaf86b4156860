// What a killed run leaves half-written goes at the next start, and what a running copy of the app writes
// stays. The writers are real processes (this test program started again as a child that runs only the
// writer below), killed with SIGKILL in the middle of their writes.
#include "app/LeftoverCleanup.h"
#include "platform/foundation/ProcessLease.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/PHPhotoLibrary.h"
#include "tests/services/TestMedia.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <future>
#include <iostream>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace {
namespace fs = std::filesystem;

constexpr const char* modeVariable = "QUORVI_LEFTOVER_WRITER";
constexpr const char* folderVariable = "QUORVI_LEFTOVER_FOLDER";

void pointSettingsAt(const fs::path& folder)
{
    auto& settings = platform::Settings::shared();
    settings.set("dataDirectory", (folder / "data").string());
    settings.set("cacheDirectory", (folder / "cache").string());
    settings.set("picturesDirectory", (folder / "pictures").string());
    settings.set("photoLibraryAuthorization", "authorized");
    platform::UserDefaults::resetStandardUserDefaults(folder / "data" / "defaults");
}

fs::path sourceVideo(const fs::path& folder) { return folder / "source" / "clip.mp4"; }

// The child's side: starts one write and never finishes it. "defaults": a user defaults value whose
// bytes stop after the first megabyte; "library": a video copied into a photo library on another file
// system than the file (the copy goes through an incoming file in the library).
TEST(LeftoverWriter, WritesUntilKilled)
{
    const char* mode = std::getenv(modeVariable);
    const char* folder = std::getenv(folderVariable);
    if (!mode || !folder)
        GTEST_SKIP() << "runs only as the child of the tests below";
    pointSettingsAt(folder);
    std::cout << "token " << platform::ProcessLease::token() << std::endl;
    if (std::string(mode) == "defaults") {
        auto value = std::make_shared<const int>(1);
        platform::UserDefaults::standardUserDefaults().setDecoded<int>(
            "list", value, [](const platform::FileByteSink& sink) {
                sink(std::string(1 << 20, 'x'));
                std::cout << "writing now" << std::endl;
                for (;;)
                    ::pause();
                return true;
            });
    } else {
        const auto video = sourceVideo(folder);
        platform::PHPhotoLibrary::sharedPhotoLibrary().performChanges(
            [video] {
                platform::PHAssetChangeRequest::creationRequestForAssetFromVideoAtFileURL(
                    platform::URL::fileURL(video.string()));
            },
            [](bool added, const std::optional<platform::PHPhotosError>& error) {
                std::cout << "added " << added << " " << (error ? error->description : "") << std::endl;
            });
    }
    for (;;)
        ::pause();
}

// A child running the writer, its output read line by line.
class Writer {
public:
    Writer(const std::string& mode, const fs::path& folder)
    {
        int pipeEnds[2];
        if (::pipe2(pipeEnds, O_CLOEXEC) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
        std::vector<std::string> environment;
        for (char** variable = environ; *variable; ++variable)
            environment.emplace_back(*variable);
        environment.push_back(std::string(modeVariable) + "=" + mode);
        environment.push_back(std::string(folderVariable) + "=" + folder.string());
        std::vector<char*> envp;
        for (auto& variable : environment)
            envp.push_back(variable.data());
        envp.push_back(nullptr);
        std::string self = fs::read_symlink("/proc/self/exe").string();
        std::string filter = "--gtest_filter=LeftoverWriter.WritesUntilKilled";
        char* argv[] = { self.data(), filter.data(), nullptr };
        if (posix_spawn(&pid_, self.c_str(), &actions, nullptr, argv, envp.data()) != 0)
            pid_ = 0;
        posix_spawn_file_actions_destroy(&actions);
        ::close(pipeEnds[1]);
        output_ = ::fdopen(pipeEnds[0], "r");
    }
    ~Writer()
    {
        kill();
        if (output_)
            std::fclose(output_);
    }

    // The next line that starts with `word`, without it; empty at the end of the output.
    std::string lineStartingWith(const std::string& word)
    {
        char line[4096];
        while (output_ && std::fgets(line, sizeof line, output_)) {
            std::string text(line);
            if (text.rfind(word, 0) == 0)
                return text.substr(word.size(), text.find('\n') - word.size());
        }
        return {};
    }

    void kill()
    {
        if (pid_ <= 0)
            return;
        ::kill(pid_, SIGKILL);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = 0;
    }

private:
    pid_t pid_ = 0;
    FILE* output_ = nullptr;
};

std::vector<std::string> namesIn(const fs::path& folder)
{
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& item : fs::directory_iterator(folder, error))
        names.push_back(item.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

void touch(const fs::path& file)
{
    fs::create_directories(file.parent_path());
    std::ofstream(file) << "partial";
}

class Leftovers : public ::testing::Test {
protected:
    void SetUp() override { pointSettingsAt(scratch_.path()); }
    void TearDown() override { platform::UserDefaults::resetStandardUserDefaults(scratch_ / "other-defaults"); }

    fs::path defaultsFolder() const { return scratch_ / "data" / "defaults"; }
    fs::path documents() const { return scratch_ / "data" / "Documents"; }
    fs::path temporary() const { return scratch_ / "cache" / "tmp"; }

    ScratchFolder scratch_;
};

// Two writers of the user defaults: one killed in the middle of its write, one still writing. The next start
// removes the killed one's temporary file, and its lease, and leaves the other's; and a save's working files
// stay while another copy runs (it may be saving), and go once none does.
TEST_F(Leftovers, AStartRemovesWhatAKilledRunLeftAndNothingOfARunningOne)
{
    platform::UserDefaults::standardUserDefaults().set("kept", std::string("value"));
    platform::UserDefaults::standardUserDefaults().synchronize();

    Writer killed("defaults", scratch_.path());
    const std::string killedToken = killed.lineStartingWith("token ");
    ASSERT_EQ(killed.lineStartingWith("writing"), " now");
    Writer running("defaults", scratch_.path());
    const std::string runningToken = running.lineStartingWith("token ");
    ASSERT_EQ(running.lineStartingWith("writing"), " now");
    killed.kill();
    ASSERT_TRUE(platform::ProcessLease::isToken(killedToken)) << killedToken;
    ASSERT_TRUE(platform::ProcessLease::isToken(runningToken)) << runningToken;

    const auto leftOf = [&](const std::string& token) {
        std::vector<std::string> names;
        for (const auto& name : namesIn(defaultsFolder()))
            if (name.find(".tmp-" + token + "-") != std::string::npos)
                names.push_back(name);
        return names;
    };
    ASSERT_EQ(leftOf(killedToken).size(), 1u);
    ASSERT_EQ(leftOf(runningToken).size(), 1u);
    EXPECT_GE(fs::file_size(defaultsFolder() / leftOf(killedToken).front()), 1u << 20);
    // What the killed run left among a save's working files, under the names their writers use.
    touch(temporary() / ("transfer-" + killedToken + "-0.part"));
    touch(temporary() / ("transfer-" + runningToken + "-0.part"));
    touch(documents() / ("quorvi-hd.mov.part-" + killedToken + "-0"));
    touch(documents() / "quorvi.mp4");

    removeLeftoversOfEndedRuns();

    EXPECT_TRUE(leftOf(killedToken).empty());
    EXPECT_EQ(leftOf(runningToken).size(), 1u);
    EXPECT_EQ(namesIn(temporary()), std::vector<std::string> { "transfer-" + runningToken + "-0.part" });
    EXPECT_EQ(namesIn(documents()), std::vector<std::string> { "quorvi.mp4" }) << "another copy may be saving";
    EXPECT_FALSE(fs::exists(platform::ProcessLease::leasesFolder() / (killedToken + ".lease")));
    EXPECT_TRUE(fs::exists(platform::ProcessLease::leasesFolder() / (runningToken + ".lease")));
    EXPECT_EQ(platform::UserDefaults::standardUserDefaults().string("kept"), "value");

    running.kill();
    removeLeftoversOfEndedRuns();
    EXPECT_TRUE(leftOf(runningToken).empty());
    EXPECT_TRUE(namesIn(temporary()).empty());
    EXPECT_TRUE(namesIn(documents()).empty());
    platform::UserDefaults::standardUserDefaults().reloadFromDisk();
    EXPECT_EQ(platform::UserDefaults::standardUserDefaults().string("kept"), "value");
}

// A copy into a library on another file system, killed before the copy is named: the partial video in the
// library folder goes at the next start.
TEST_F(Leftovers, AKilledCopyIntoTheLibraryLeavesNoPartialVideo)
{
    // The library on the scratch folder's disk, the video on a memory file system: the file must be copied.
    ScratchFolder elsewhere;
    const fs::path memory = "/dev/shm";
    if (!fs::is_directory(memory))
        GTEST_SKIP() << "no second file system";
    const fs::path source = memory / ("quorvi-leftover-" + std::to_string(::getpid()));
    fs::create_directories(source);
    testmedia::makeVideo(source / "clip.mp4", 8, "1280x720");
    fs::create_directories(sourceVideo(scratch_.path()).parent_path());
    fs::create_symlink(source / "clip.mp4", sourceVideo(scratch_.path()));
    const fs::path library = scratch_ / "pictures";

    std::string incoming;
    for (int attempt = 0; attempt < 5 && incoming.empty(); ++attempt) {
        Writer writer("library", scratch_.path());
        writer.lineStartingWith("token ");
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (incoming.empty() && std::chrono::steady_clock::now() < deadline) {
            for (const auto& name : namesIn(library))
                if (name.rfind(".incoming-", 0) == 0)
                    incoming = name;
            if (incoming.empty())
                std::this_thread::yield();
        }
        writer.kill();
        if (!incoming.empty() && !fs::exists(library / incoming))
            incoming.clear(); // the copy ended before the kill: again
        for (const auto& name : namesIn(library))
            if (name.rfind(".incoming-", 0) != 0)
                fs::remove(library / name);
    }
    fs::remove_all(source);
    ASSERT_FALSE(incoming.empty()) << "no copy was caught in the middle";

    removeLeftoversOfEndedRuns();
    EXPECT_TRUE(namesIn(library).empty());
}

} // namespace
