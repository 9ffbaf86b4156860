// What a killed run leaves half-written goes at the next start, and what a running copy of the app writes
// stays, and so does everything else. The writers are real processes (this test program started again as a
// child that runs only the writers below), killed with SIGKILL in the middle of their writes.
#include "app/LeftoverCleanup.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/HTTPClient.h"
#include "platform/foundation/ProcessLease.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/FFmpegRunner.h"
#include "platform/services/PHPhotoLibrary.h"
#include "tests/services/TestMedia.h"
#include "tests/support/LinkGate.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <poll.h>
#include <set>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {
namespace fs = std::filesystem;

constexpr const char* writersVariable = "QUORVI_LEFTOVER_WRITERS";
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

// One line on the child's standard output in one write, whatever thread says it.
void say(const std::string& text)
{
    const std::string line = text + "\n";
    (void)!::write(STDOUT_FILENO, line.data(), line.size());
}

// The writers stop where a kill hurts: with their file half or wholly written and still under its
// temporary name. The remux and the photo library's copy are held before they name their file (a link
// from a name with this process's token in it), told apart by their folders.
void holdTheWritersBeforeTheirFilesAreNamed()
{
    LinkGate::hold(
        [](const fs::path& file) {
            return file.filename().string().find(platform::ProcessLease::token()) != std::string::npos;
        },
        [](const fs::path& file) {
            const auto library = platform::PHPhotoLibrary::sharedPhotoLibrary().libraryFolder();
            say(file.parent_path() == library ? "held library" : "held remux");
        });
    // The spool is made, then the transfer waits before its first byte.
    platform::HTTPClient::setSpoolFileOpener([](const fs::path& file) {
        std::FILE* spool = std::fopen(file.c_str(), "wbe");
        say("held transfer");
        for (;;)
            ::pause();
        return spool;
    });
}

// The child's side: starts the writes named in its environment (a comma-separated list) and finishes none.
// "defaults": a user defaults value whose bytes stop after the first megabyte; "transfer": a download
// into the temporary folder; "remux": the source video remuxed into the Documents folder; "library": the
// source video added to the photo library (copied when it lies on another file system than the library).
TEST(LeftoverWriter, WritesUntilKilled)
{
    const char* writers = std::getenv(writersVariable);
    const char* folder = std::getenv(folderVariable);
    if (!writers || !folder)
        GTEST_SKIP() << "runs only as the child of the tests below";
    pointSettingsAt(folder);
    std::cout << "token " << platform::ProcessLease::token() << std::endl;
    holdTheWritersBeforeTheirFilesAreNamed();
    const std::string list = std::string(",") + writers + ",";
    const auto video = sourceVideo(folder);
    if (list.find(",defaults,") != std::string::npos) {
        auto value = std::make_shared<const int>(1);
        platform::UserDefaults::standardUserDefaults().setDecoded<int>(
            "list", value, [](const platform::FileByteSink& sink) {
                sink(std::string(1 << 20, 'x'));
                say("held defaults");
                for (;;)
                    ::pause();
                return true;
            });
    }
    if (list.find(",transfer,") != std::string::npos) {
        const std::string never = "http://127.0.0.1:9/never";
        platform::HTTPClient::shared().download({ platform::HTTPRequest::Method::get, never, {}, {} },
            platform::FileManager::defaultManager().temporaryDirectory(), nullptr, [](platform::HTTPResult) {});
    }
    if (list.find(",remux,") != std::string::npos) {
        const auto output = platform::FileManager::defaultManager().documentsDirectory() / "quorvi-hd.mov";
        platform::FFmpegRunner::shared().executeAsync(
            std::vector<std::string> { "-i", video.string(), "-codec", "copy", output.string() },
            [](const platform::FFmpegOutcome& outcome) { say("remuxed " + outcome.failure); });
    }
    if (list.find(",library,") != std::string::npos) {
        platform::PHPhotoLibrary::sharedPhotoLibrary().performChanges(
            [video] {
                platform::PHAssetChangeRequest::creationRequestForAssetFromVideoAtFileURL(
                    platform::URL::fileURL(video.string()));
            },
            [](bool added, const std::optional<platform::PHPhotosError>& error) {
                say("added " + std::to_string(added) + " " + (error ? error->description : ""));
            });
    }
    for (;;)
        ::pause();
}

// A child running the writers, its output read line by line.
class Writer {
public:
    Writer(const std::vector<std::string>& writers, const fs::path& folder)
        : writers_(writers)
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
        std::string list;
        for (const auto& writer : writers)
            list += (list.empty() ? "" : ",") + writer;
        environment.push_back(std::string(writersVariable) + "=" + list);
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
        output_ = pipeEnds[0];
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
        while (token_.empty()) {
            const auto line = nextLine(deadline);
            if (!line)
                break;
            if (line->rfind("token ", 0) == 0)
                token_ = line->substr(6);
        }
    }
    ~Writer()
    {
        kill();
        if (output_ >= 0)
            ::close(output_);
    }

    const std::string& token() const { return token_; }

    // Waits until every writer has stopped in the middle of its write; a failure (with what the child
    // said) when its output ends first or a minute passes.
    ::testing::AssertionResult allHeld()
    {
        std::set<std::string> waiting(writers_.begin(), writers_.end());
        std::string said;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
        while (!waiting.empty()) {
            const auto line = nextLine(deadline);
            if (!line)
                return ::testing::AssertionFailure() << "the writers were not all held: " << said;
            said += *line + "\n";
            if (line->rfind("held ", 0) == 0)
                waiting.erase(line->substr(5));
        }
        return ::testing::AssertionSuccess();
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
    // The next line without its end; nothing at the end of the output or at the deadline.
    std::optional<std::string> nextLine(std::chrono::steady_clock::time_point deadline)
    {
        for (;;) {
            if (const auto end = buffered_.find('\n'); end != std::string::npos) {
                std::string line = buffered_.substr(0, end);
                buffered_.erase(0, end + 1);
                return line;
            }
            const auto left
                = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            pollfd readable { output_, POLLIN, 0 };
            if (output_ < 0 || left.count() <= 0 || ::poll(&readable, 1, static_cast<int>(left.count())) != 1)
                return std::nullopt;
            char bytes[4096];
            const ssize_t got = ::read(output_, bytes, sizeof bytes);
            if (got <= 0)
                return std::nullopt;
            buffered_.append(bytes, static_cast<std::size_t>(got));
        }
    }

    std::vector<std::string> writers_;
    pid_t pid_ = 0;
    int output_ = -1;
    std::string buffered_;
    std::string token_;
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

// The names in `folder` that carry `token`.
std::vector<std::string> namesOf(const std::string& token, const fs::path& folder)
{
    std::vector<std::string> names;
    for (auto& name : namesIn(folder))
        if (name.find(token) != std::string::npos)
            names.push_back(std::move(name));
    return names;
}

void touch(const fs::path& file)
{
    fs::create_directories(file.parent_path());
    std::ofstream(file) << "partial";
}

// A process id that no process has: that of a child that has ended.
pid_t endedProcess()
{
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}

class Leftovers : public ::testing::Test {
protected:
    void SetUp() override
    {
        pointSettingsAt(scratch_.path());
        for (const auto& folder :
            { defaultsFolder(), documents(), temporary(), library(), sourceVideo(scratch_.path()).parent_path() })
            fs::create_directories(folder);
    }
    void TearDown() override { platform::UserDefaults::resetStandardUserDefaults(scratch_ / "other-defaults"); }

    fs::path defaultsFolder() const { return scratch_ / "data" / "defaults"; }
    fs::path documents() const { return scratch_ / "data" / "Documents"; }
    fs::path temporary() const { return scratch_ / "cache" / "tmp"; }
    fs::path library() const { return scratch_ / "pictures"; }
    fs::path lease(const std::string& token) const
    {
        return platform::ProcessLease::leasesFolder() / (token + ".lease");
    }

    ScratchFolder scratch_;
};

// Two runs writing the user defaults, a transfer and a remux: one killed in the middle of its writes, one
// still writing. The next start removes what the killed one's writers left, and its lease, and leaves the
// other's; a save's working files stay while another copy runs (it may be saving), and go once none does.
TEST_F(Leftovers, AStartRemovesWhatAKilledRunLeftAndNothingOfARunningOne)
{
    testmedia::makeVideo(sourceVideo(scratch_.path()), 2, "320x240");
    platform::UserDefaults::standardUserDefaults().set("kept", std::string("value"));
    platform::UserDefaults::standardUserDefaults().synchronize();
    const std::vector<std::string> writers { "defaults", "transfer", "remux" };

    Writer killed(writers, scratch_.path());
    ASSERT_TRUE(killed.allHeld());
    Writer running(writers, scratch_.path());
    ASSERT_TRUE(running.allHeld());
    killed.kill();
    ASSERT_TRUE(platform::ProcessLease::isToken(killed.token())) << killed.token();
    ASSERT_TRUE(platform::ProcessLease::isToken(running.token())) << running.token();

    for (const auto* run : { &killed, &running }) {
        ASSERT_EQ(namesOf(run->token(), defaultsFolder()).size(), 1u);
        ASSERT_EQ(namesOf(run->token(), temporary()).size(), 1u);
        ASSERT_EQ(namesOf(run->token(), documents()).size(), 1u);
    }
    EXPECT_GE(fs::file_size(defaultsFolder() / namesOf(killed.token(), defaultsFolder()).front()), 1u << 20);
    touch(documents() / "quorvi.mp4"); // a save's working file under its fixed name

    removeLeftoversOfEndedRuns();

    for (const auto& folder : { defaultsFolder(), temporary(), documents() }) {
        SCOPED_TRACE(folder);
        EXPECT_TRUE(namesOf(killed.token(), folder).empty());
        EXPECT_EQ(namesOf(running.token(), folder).size(), 1u);
    }
    EXPECT_TRUE(fs::exists(documents() / "quorvi.mp4")) << "another copy may be saving";
    EXPECT_FALSE(fs::exists(lease(killed.token())));
    EXPECT_TRUE(fs::exists(lease(running.token())));
    EXPECT_EQ(platform::UserDefaults::standardUserDefaults().string("kept"), "value");

    running.kill();
    removeLeftoversOfEndedRuns();
    EXPECT_TRUE(namesOf(running.token(), defaultsFolder()).empty());
    EXPECT_TRUE(namesIn(temporary()).empty());
    EXPECT_TRUE(namesIn(documents()).empty());
    platform::UserDefaults::standardUserDefaults().reloadFromDisk();
    EXPECT_EQ(platform::UserDefaults::standardUserDefaults().string("kept"), "value");
}

// A copy into a library on another file system, killed before the copy is named: the partial video in the
// library folder goes at the next start, and that of a copy still running stays.
TEST_F(Leftovers, AKilledCopyIntoTheLibraryLeavesNoPartialVideo)
{
    // The library on the scratch folder's disk, the video on a memory file system: the file must be copied.
    const fs::path memory = "/dev/shm";
    if (!fs::is_directory(memory))
        GTEST_SKIP() << "no second file system";
    const fs::path source = memory / ("quorvi-leftover-" + std::to_string(::getpid()));
    fs::create_directories(source);
    testmedia::makeVideo(source / "clip.mp4", 2, "320x240");
    fs::create_symlink(source / "clip.mp4", sourceVideo(scratch_.path()));

    Writer killed({ "library" }, scratch_.path());
    Writer running({ "library" }, scratch_.path());
    const bool held = killed.allHeld() && running.allHeld();
    killed.kill();
    fs::remove_all(source);
    ASSERT_TRUE(held);
    ASSERT_EQ(namesOf(killed.token(), library()).size(), 1u);
    ASSERT_EQ(namesOf(running.token(), library()).size(), 1u);

    removeLeftoversOfEndedRuns();
    EXPECT_EQ(namesIn(library()), namesOf(running.token(), library()));

    running.kill();
    removeLeftoversOfEndedRuns();
    EXPECT_TRUE(namesIn(library()).empty());
}

// The library is a person's folder, and a person's names may look like a writer's: only the library's own
// hidden incoming copies go from it, whatever else holds a writer's marker and a number of a process that is
// gone. The user defaults' folder loses only temporary names of the defaults' own files, the form before
// the leases (with a process id) among them.
TEST_F(Leftovers, NamesThatOnlyLookLikeAWritersStay)
{
    const std::string pid = std::to_string(endedProcess());
    const std::string token = pid + "x0badf00d"; // its lease is in the folder, its lock free: a killed run's
    touch(lease(token));
    const std::string uuid = "0F8FAD5B-D9CB-469F-A165-70867728950E";
    const std::vector<std::string> personsNames {
        "Beach transfer-888888-1.mp4",
        "holiday.part-888887-a.jpg",
        "notes.tmp-888886-x.txt",
        "my.incoming-888885-clip.mov",
        "Beach transfer-" + pid + "-1.mp4",
        "holiday.part-" + pid + "-a.jpg",
        "notes.tmp-" + pid + "-x.txt",
        "my.incoming-" + pid + "-clip.mov",
        "incoming-" + token + "-" + uuid,
        "clip.incoming-" + token + "-" + uuid,
        ".incoming-" + token + "-notes.txt",
        ".incoming-" + pid + "-" + uuid,
        // The other writers' names, which they never give a file in the library.
        "transfer-" + token + "-0.part",
        "clip.mov.part-" + token + "-0",
        "photo.jpg.tmp-" + token + "-0",
        "photo.jpg.tmp-" + pid + "-0",
    };
    for (const auto& name : personsNames)
        touch(library() / name);
    const std::vector<std::string> notTheDefaults {
        "notes.txt.tmp-" + pid + "-0",
        "6c697374.value.part-" + token + "-0",
        ".incoming-" + token + "-" + uuid,
    };
    for (const auto& name : notTheDefaults)
        touch(defaultsFolder() / name);
    const std::string oldDefaultsTemporary = "6c697374.value.tmp-" + pid + "-3";
    touch(defaultsFolder() / oldDefaultsTemporary);

    removeLeftoversOfEndedRuns();

    auto sorted = [](std::vector<std::string> names) {
        std::sort(names.begin(), names.end());
        return names;
    };
    EXPECT_EQ(namesIn(library()), sorted(personsNames));
    EXPECT_EQ(namesIn(defaultsFolder()), sorted(notTheDefaults));
    EXPECT_FALSE(fs::exists(lease(token))) << "the sweep took the made-up run for one that has ended";
}

} // namespace
