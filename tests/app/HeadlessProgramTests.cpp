// The quorvi program itself, run as a person runs it: its options, its exit codes, the settings it is
// pointed at, and how it ends on a signal, also while a transfer hangs.
#include "devbackend/DevBackend.h"
#include "platform/foundation/Settings.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <arpa/inet.h>
#include <csignal>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

std::filesystem::path program() { return std::filesystem::read_symlink("/proc/self/exe").parent_path() / "quorvi"; }

std::string readFile(const std::filesystem::path& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// One run of the program with its output in files of the scratch folder.
class ProgramRun {
public:
    // `executable` runs in `folder` (the test's own when empty).
    ProgramRun(const ScratchFolder& scratch, const std::vector<std::string>& arguments,
        const std::map<std::string, std::string>& environment = {}, const std::filesystem::path& executable = program(),
        const std::filesystem::path& folder = {})
        : out_(scratch / ("out-" + std::to_string(++count_)))
        , err_(scratch / ("err-" + std::to_string(count_)))
    {
        std::vector<std::string> args { executable.string() };
        args.insert(args.end(), arguments.begin(), arguments.end());
        // The program runs headless as on a machine without a display, also where the tests run with one.
        static const std::set<std::string> windowSystem { "DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM" };
        std::vector<std::string> env;
        for (char** item = environ; *item; ++item) {
            std::string entry = *item;
            std::string name = entry.substr(0, entry.find('='));
            if (!windowSystem.contains(name) && name != "QUORVI_SETTINGS" && !environment.contains(name))
                env.push_back(entry);
        }
        for (const auto& [name, value] : environment)
            env.push_back(name + "=" + value);
        env.push_back("HOME=" + scratch.path().string());
        env.push_back("XDG_DATA_HOME=" + (scratch / "xdg-data").string());
        env.push_back("XDG_CACHE_HOME=" + (scratch / "xdg-cache").string());

        std::vector<char*> argv, envp;
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        for (auto& e : env)
            envp.push_back(e.data());
        envp.push_back(nullptr);

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, out_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_addopen(&actions, 2, err_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (!folder.empty())
            posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
        if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0)
            pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        pidfd_ = pid_ > 0 ? static_cast<int>(::syscall(SYS_pidfd_open, pid_, 0)) : -1;
    }
    ~ProgramRun()
    {
        if (pid_ > 0 && !exit_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        if (pidfd_ >= 0)
            ::close(pidfd_);
    }

    // The exit code once the program has ended, or nothing when it is still running after `seconds`.
    std::optional<int> exitCode(double seconds)
    {
        if (exit_)
            return exit_;
        if (pidfd_ < 0)
            return std::nullopt;
        pollfd ended { pidfd_, POLLIN, 0 };
        if (::poll(&ended, 1, static_cast<int>(seconds * 1000)) != 1)
            return std::nullopt;
        int status = 0;
        ::waitpid(pid_, &status, 0);
        exit_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        return exit_;
    }

    void signal(int number) const { ::kill(pid_, number); }
    pid_t pid() const { return pid_; }
    std::string out() const { return readFile(out_); }
    std::string err() const { return readFile(err_); }

private:
    static inline int count_ = 0;
    std::filesystem::path out_, err_;
    pid_t pid_ = -1;
    int pidfd_ = -1;
    std::optional<int> exit_;
};

// A loopback port that takes connections into its backlog and never answers them.
class SilentServer {
public:
    SilentServer()
    {
        socket_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(socket_, 8);
        socklen_t length = sizeof address;
        ::getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
    }
    ~SilentServer() { ::close(socket_); }
    std::string baseURL() const { return "http://127.0.0.1:" + std::to_string(port_); }
    // Whether a connection waits in the backlog within `seconds`.
    bool connected(double seconds) const
    {
        pollfd waiting { socket_, POLLIN, 0 };
        return ::poll(&waiting, 1, static_cast<int>(seconds * 1000)) == 1;
    }

private:
    int socket_ = -1;
    int port_ = 0;
};

class HeadlessProgram : public ::testing::Test {
protected:
    // A settings file in the scratch folder: the shipped one with the backend's address, the folders
    // written relative to the file.
    std::filesystem::path settingsFor(
        const std::string& baseURL, const nlohmann::json& changes = nlohmann::json::object())
    {
        return settingsFor(scratch, baseURL, changes);
    }
    static std::filesystem::path settingsFor(const ScratchFolder& folder, const std::string& baseURL,
        const nlohmann::json& changes, const std::string& name = "settings.json")
    {
        std::ifstream shipped(platform::Settings::resourcesDirectory() / "settings.json");
        auto settings = nlohmann::json::parse(shipped);
        settings["primaryBaseURL"] = baseURL;
        settings["secondaryBaseURL"] = baseURL;
        settings["dataDirectory"] = "data";
        settings["cacheDirectory"] = "cache";
        settings["picturesDirectory"] = "pictures";
        settings.update(changes);
        const auto file = folder / name;
        std::ofstream(file) << settings.dump(2);
        return file;
    }

    ScratchFolder scratch;
};

TEST_F(HeadlessProgram, helpAndWrongOptions)
{
    ProgramRun help(scratch, { "--help" });
    EXPECT_EQ(help.exitCode(10), 0);
    EXPECT_NE(help.out().find("usage: quorvi"), std::string::npos);
    EXPECT_NE(help.out().find("One copy runs per data folder and per cache folder"), std::string::npos) << help.out();
    EXPECT_NE(help.out().find("says so and exits 5"), std::string::npos) << help.out();

    ProgramRun wrong(scratch, { "--verbose" });
    EXPECT_EQ(wrong.exitCode(10), 2);
    EXPECT_NE(wrong.err().find("unknown option --verbose"), std::string::npos) << wrong.err();
    EXPECT_NE(wrong.err().find("usage: quorvi"), std::string::npos);
}

// A settings file that is named but cannot be used ends the program at once with the reason, whether the
// option or the environment names it.
TEST_F(HeadlessProgram, unusableSettingsFileIsRefusedWithTheReason)
{
    std::ofstream(scratch / "broken.json") << R"({"primaryBaseURL": )";
    std::ofstream(scratch / "list.json") << "[1, 2]";
    struct Case {
        std::vector<std::string> arguments;
        std::map<std::string, std::string> environment;
        std::string message;
    };
    const Case cases[] = {
        { { "--settings", (scratch / "missing.json").string() }, {}, "missing.json: no such file" },
        { {}, { { "QUORVI_SETTINGS", (scratch / "missing.json").string() } },
            "missing.json (named by QUORVI_SETTINGS): no such file" },
        { { "--exit-after-launch" }, { { "QUORVI_SETTINGS", (scratch / "broken.json").string() } },
            "broken.json (named by QUORVI_SETTINGS): not valid JSON" },
        { { "--settings", (scratch / "list.json").string() }, {}, "list.json: not a JSON object" },
        { { "--settings", scratch.path().string() }, {}, "a folder, not a file" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        ProgramRun run(scratch, c.arguments, c.environment);
        EXPECT_EQ(run.exitCode(10), 2);
        EXPECT_NE(run.err().find(c.message), std::string::npos) << run.err();
    }
}

TEST_F(HeadlessProgram, exitAfterLaunchSaysWhereTheLaunchEnded)
{
    devbackend::DevBackend backend;
    ASSERT_TRUE(backend.start());
    const auto settings = settingsFor(backend.baseURL());

    ProgramRun tabFrame(scratch, { "--exit-after-launch" }, { { "QUORVI_SETTINGS", settings.string() } });
    EXPECT_EQ(tabFrame.exitCode(30), 0) << tabFrame.out() << tabFrame.err();
    EXPECT_NE(tabFrame.out().find("Reached the tab frame."), std::string::npos);

    backend.faults().setAlways(devbackend::Endpoint::status, devbackend::Fault::status(503));
    ProgramRun popup(scratch, { "--settings", settings.string(), "--exit-after-launch" });
    EXPECT_EQ(popup.exitCode(30), 3) << popup.out() << popup.err();
    EXPECT_NE(popup.out().find("Server Error"), std::string::npos) << popup.out();
}

// A backend that never answers: the launch gives up at its time-out and the program ends at once, without
// waiting for the hanging transfer's idle limit.
TEST_F(HeadlessProgram, launchTimeoutEndsTheProgramWhileATransferHangs)
{
    SilentServer silent;
    ProgramRun run(scratch,
        { "--settings", settingsFor(silent.baseURL()).string(), "--exit-after-launch", "--launch-timeout", "1" });
    ASSERT_TRUE(silent.connected(10));
    EXPECT_EQ(run.exitCode(10), 4) << run.out() << run.err();
    EXPECT_NE(run.out().find("The launch did not end in time"), std::string::npos);
}

TEST_F(HeadlessProgram, signalsPrintTheScreenOrEndTheProgram)
{
    for (int ending : { SIGINT, SIGTERM }) {
        SCOPED_TRACE(ending);
        SilentServer silent;
        ProgramRun run(scratch, { "--settings", settingsFor(silent.baseURL()).string() });
        ASSERT_TRUE(silent.connected(10)) << "the status request is on its way";
        run.signal(SIGUSR1);
        // Waiting on the program's end doubles as the bound of each look at its output.
        for (int look = 0; look < 200 && run.out().find("--- screen:") == std::string::npos; ++look)
            ASSERT_FALSE(run.exitCode(0.05)) << "SIGUSR1 does not end the program";
        run.signal(ending);
        EXPECT_EQ(run.exitCode(10), 0) << "a clean end, though the status transfer hangs";
        EXPECT_NE(run.out().find("--- screen: SplashVC ---"), std::string::npos) << run.out();
    }
}

// One copy runs per data folder. A second start on the folder of a running copy says so and ends with its
// own exit code; once the first copy has been killed, a start runs as usual.
TEST_F(HeadlessProgram, aSecondStartOnTheDataFolderEndsUntilTheFirstCopyIsGone)
{
    devbackend::DevBackend backend;
    ASSERT_TRUE(backend.start());
    const auto settings = settingsFor(backend.baseURL()).string();

    ProgramRun first(scratch, { "--settings", settings });
    for (int look = 0; look < 600 && first.out().find("Reached the tab frame.") == std::string::npos; ++look)
        ASSERT_FALSE(first.exitCode(0.05)) << first.out() << first.err();
    ProgramRun second(scratch, { "--settings", settings, "--exit-after-launch" });
    EXPECT_EQ(second.exitCode(30), 5) << second.out() << second.err();
    EXPECT_EQ(
        second.err(), "Another copy of Quorvi is running on the data folder " + (scratch / "data").string() + ".\n");
    EXPECT_EQ(second.out(), "") << "it ends before the launch";
    EXPECT_FALSE(first.exitCode(0)) << "the first copy runs on";

    first.signal(SIGKILL);
    ASSERT_EQ(first.exitCode(10), 128 + SIGKILL);
    ProgramRun afterTheKill(scratch, { "--settings", settings, "--exit-after-launch" });
    EXPECT_EQ(afterTheKill.exitCode(30), 0) << afterTheKill.out() << afterTheKill.err();
    EXPECT_NE(afterTheKill.out().find("Reached the tab frame."), std::string::npos);
}

// The program with a window: drawn off screen (Qt's offscreen platform), or asked for on a display.
using WindowProgram = HeadlessProgram;

std::vector<std::filesystem::path> filesIn(const std::filesystem::path& folder)
{
    std::vector<std::filesystem::path> files;
    std::error_code error;
    for (const auto& item : std::filesystem::directory_iterator(folder, error))
        files.push_back(item.path());
    return files;
}

// A copy saving a video, held in its transfer by a slow backend, while a second copy is started to save a
// photo on the same data folder, or on another data folder with the same cache folder (the temporary working
// folder lies in it): the second one ends before its window opens, and the first one's video reaches the
// library from its one transfer. A second copy that ran would empty the working folders under that transfer
// (at its launch, or when its own save starts), and the first copy would have to ask for its video again.
TEST_F(WindowProgram, aSecondCopyLeavesTheFirstCopysSaveAlone)
{
    using namespace std::chrono_literals;
    struct Case {
        const char* folder;
        nlohmann::json secondFolders;
    };
    const Case cases[] = {
        { "data folder", nlohmann::json::object() },
        { "cache folder", { { "dataDirectory", "data-2" } } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        ScratchFolder run;
        devbackend::DevBackend backend;
        ASSERT_TRUE(backend.start());
        // Long enough for a second copy to reach its own save while the first copy's video is on its way.
        backend.faults().setAlways(devbackend::Endpoint::media, devbackend::Fault::delay(12000ms));
        auto folders = nlohmann::json { { "photoLibraryAuthorization", "authorized" } };
        const auto settings = settingsFor(run, backend.baseURL(), folders);
        folders.update(c.secondFolders);
        const auto secondSettings = settingsFor(run, backend.baseURL(), folders, "second-settings.json");
        const std::map<std::string, std::string> offscreen { { "QT_QPA_PLATFORM", "offscreen" } };
        // The find field, the link, Find, then Save on the post's screen (points of the 375 x 812 window).
        const auto savePost = [](const std::filesystem::path& settingsFile, const std::string& link) {
            return std::vector<std::string> { "--settings", settingsFile.string(), "--tap", "187,378@3", "--type",
                link + "@3.3", "--tap", "187,453@3.6", "--tap", "187,618@6.5" };
        };
        ProgramRun saving(
            run, savePost(settings, "https://www.tiktok.com/@alice/video/7300000000000000001"), offscreen);
        const auto videoRequests = [&] {
            std::vector<devbackend::ReceivedRequest> found;
            for (const auto& request : backend.requests(devbackend::Endpoint::media))
                if (request.path == "/media/video.mp4")
                    found.push_back(request);
            return found;
        };
        for (int look = 0; look < 600 && videoRequests().empty(); ++look)
            ASSERT_FALSE(saving.exitCode(0.05)) << saving.out() << saving.err();
        ASSERT_FALSE(videoRequests().empty()) << "the save did not start: " << saving.out() << saving.err();

        // The second copy would save the photo post's first picture, then draw its window once that save is
        // on its way.
        const auto shot = run / "second.png";
        auto secondArguments = savePost(secondSettings, "https://www.tiktok.com/@alice/photo/7300000000000000005");
        secondArguments.insert(secondArguments.end(), { "--screenshot", shot.string(), "--after", "8" });
        ProgramRun second(run, secondArguments, offscreen);
        EXPECT_EQ(second.exitCode(30), 5) << second.out() << second.err();
        EXPECT_EQ(second.err(),
            "Another copy of Quorvi is running on the " + std::string(c.folder) + " "
                + (run / (c.secondFolders.empty() ? "data" : "cache")).string() + ".\n");
        EXPECT_FALSE(std::filesystem::exists(shot)) << "the second copy's window was drawn";
        ASSERT_EQ(videoRequests().front().answerStatus, 0) << "the first copy's transfer ended before the second start";

        for (int look = 0; look < 600 && filesIn(run / "pictures").empty(); ++look)
            ASSERT_FALSE(saving.exitCode(0.05)) << saving.out() << saving.err();
        const auto saved = filesIn(run / "pictures");
        ASSERT_EQ(saved.size(), 1u) << saving.out() << saving.err();
        EXPECT_EQ(std::filesystem::file_size(saved.front()),
            std::filesystem::file_size(std::filesystem::path(QUORVI_DEVBACKEND_MEDIA_DIR) / "video.mp4"));
        EXPECT_EQ(videoRequests().size(), 1u) << "the first copy's transfer was spoiled and asked for again";
        saving.signal(SIGTERM);
        EXPECT_EQ(saving.exitCode(20), 0) << saving.out() << saving.err();
    }
}

// A folder named for both data and cache is held once: the copy does not refuse itself.
TEST_F(HeadlessProgram, oneFolderForDataAndCacheIsHeldOnce)
{
    devbackend::DevBackend backend;
    ASSERT_TRUE(backend.start());
    ProgramRun run(scratch,
        { "--settings", settingsFor(backend.baseURL(), { { "cacheDirectory", "./data" } }).string(),
            "--exit-after-launch" });
    EXPECT_EQ(run.exitCode(30), 0) << run.out() << run.err();
    EXPECT_EQ(run.err(), "");
}

// Closing the window, as a window manager's close button does, ends the program as quitting does.
TEST_F(WindowProgram, closingTheWindowEndsTheProgram)
{
    devbackend::DevBackend backend;
    ASSERT_TRUE(backend.start());
    ProgramRun run(scratch, { "--settings", settingsFor(backend.baseURL()).string(), "--close-after", "1" },
        { { "QT_QPA_PLATFORM", "offscreen" } });
    EXPECT_EQ(run.exitCode(20), 0) << run.out() << run.err();
}

// A display that is named but cannot be opened is said in one line, and the app runs headless.
TEST_F(WindowProgram, aDisplayThatCannotBeOpenedLeavesTheProgramHeadless)
{
    devbackend::DevBackend backend;
    ASSERT_TRUE(backend.start());
    ASSERT_FALSE(std::filesystem::exists("/tmp/.X11-unix/X999"));
    ProgramRun run(scratch, { "--settings", settingsFor(backend.baseURL()).string(), "--exit-after-launch" },
        { { "DISPLAY", ":999" } });
    EXPECT_EQ(run.exitCode(30), 0) << run.out() << run.err();
    EXPECT_NE(run.out().find("Cannot open the display :999 (DISPLAY): running headless.\n"), std::string::npos)
        << run.out();
    EXPECT_NE(run.out().find("Reached the tab frame."), std::string::npos) << run.out();
}

// The pid of the child of `parent` that runs the executable `name`, or -1.
pid_t childRunning(pid_t parent, const std::string& name)
{
    const std::string id = std::to_string(parent);
    std::ifstream children("/proc/" + id + "/task/" + id + "/children");
    pid_t child = -1;
    while (children >> child) {
        std::error_code error;
        auto executable = std::filesystem::read_symlink("/proc/" + std::to_string(child) + "/exe", error);
        if (!error && executable.filename() == name)
            return child;
    }
    return -1;
}

bool loopbackPortAnswers(int port)
{
    const int socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    const bool answered = ::connect(socket, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(socket);
    return answered;
}

// `make run`'s script stops the stand-in backend it started however the app ends, and returns.
TEST_F(WindowProgram, theRunScriptStopsItsBackendHoweverTheAppEnds)
{
    enum class Ending { byItself, windowClosed, appTerminated, appKilled, scriptTerminated, scriptInterrupted };
    struct Case {
        const char* name;
        Ending ending;
        int exitCode;
    };
    const Case cases[] = {
        { "the app ends by itself", Ending::byItself, 0 },
        { "the window is closed", Ending::windowClosed, 0 },
        { "the app gets SIGTERM", Ending::appTerminated, 0 },
        { "the app is killed", Ending::appKilled, 128 + SIGKILL },
        { "the script gets SIGTERM", Ending::scriptTerminated, 0 },
        { "the script gets SIGINT (Ctrl+C)", Ending::scriptInterrupted, 0 },
    };
    const auto root = std::filesystem::path(QUORVI_RESOURCES_DIR).parent_path();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> arguments { program().parent_path().string() };
        std::map<std::string, std::string> environment;
        if (c.ending == Ending::byItself)
            arguments.push_back("--exit-after-launch");
        if (c.ending == Ending::windowClosed) {
            arguments.insert(arguments.end(), { "--close-after", "1" });
            environment["QT_QPA_PLATFORM"] = "offscreen";
        }
        ProgramRun script(scratch, arguments, environment, root / "scripts" / "run.sh", root);
        // Waiting on the script's end doubles as the bound of each look.
        const std::string marker = "stand-in backend at http://127.0.0.1:";
        pid_t app = -1;
        for (int look = 0; look < 400 && app < 0 && !script.exitCode(0.05); ++look)
            app = childRunning(script.pid(), "quorvi");
        const auto at = script.out().find(marker);
        ASSERT_NE(at, std::string::npos) << script.out() << script.err();
        const int port = std::stoi(script.out().substr(at + marker.size()));
        if (c.ending != Ending::byItself) {
            ASSERT_GT(app, 0) << script.out() << script.err();
            ASSERT_TRUE(loopbackPortAnswers(port));
        }
        for (int look = 0; look < 400 && script.out().find("Reached the tab frame.") == std::string::npos; ++look)
            ASSERT_FALSE(script.exitCode(0.05) && c.ending != Ending::byItself) << script.out() << script.err();

        if (c.ending == Ending::appTerminated || c.ending == Ending::appKilled)
            ::kill(app, c.ending == Ending::appKilled ? SIGKILL : SIGTERM);
        if (c.ending == Ending::scriptTerminated || c.ending == Ending::scriptInterrupted)
            script.signal(c.ending == Ending::scriptTerminated ? SIGTERM : SIGINT);

        EXPECT_EQ(script.exitCode(20), c.exitCode) << script.out() << script.err();
        EXPECT_FALSE(loopbackPortAnswers(port)) << "the backend still runs";
        if (app > 0) {
            EXPECT_NE(::kill(app, 0), 0) << "the app still runs";
        }
    }
}

} // namespace
