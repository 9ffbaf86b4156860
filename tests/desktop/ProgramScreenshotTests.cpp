// The quorvi program with its window drawn off screen: a scripted screenshot of the tab frame against the
// stand-in backend, and the options of the window.
#include "devbackend/DevBackend.h"
#include "platform/foundation/Settings.h"
#include "tests/support/ScratchFolder.h"

#include <QImage>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <fstream>
#include <set>

extern char** environ;

namespace {
// The program binary is looked for beside the test binary, found through /proc/self/exe.
std::filesystem::path program() { return std::filesystem::read_symlink("/proc/self/exe").parent_path() / "quorvi"; }

// Runs the program to its end with the environment given (no display), and returns its exit code.
int runProgram(const ScratchFolder& scratch, std::vector<std::string> arguments)
{
    // posix_spawn below takes argv[0] as the path to run.
    arguments.insert(arguments.begin(), program().string());
    // This environment replaces the test's own, with no DISPLAY and with home, runtime, data and
    // cache directories inside the scratch folder, so the program runs without a display and
    // writes there.
    std::vector<std::string> env { "HOME=" + scratch.path().string(), "PATH=/usr/bin:/bin",
        "XDG_RUNTIME_DIR=" + scratch.path().string(), "XDG_DATA_HOME=" + (scratch / "xdg-data").string(),
        "XDG_CACHE_HOME=" + (scratch / "xdg-cache").string() };
    std::vector<char*> argv, envp;
    // The pointers point into `arguments` and `env`, which must stay alive until posix_spawn
    // returns.
    for (auto& a : arguments)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    for (auto& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const auto log = (scratch / "program.log").string();
    // Standard output and standard error both append to one log, so logOf sees every run made in
    // this scratch folder.
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    pid_t pid = -1;
    int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return -1;
    int status = 0;
    ::waitpid(pid, &status, 0);
    // Returns the exit status, 128 plus the signal number if the program was killed, or -1 if it
    // could not be spawned.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

std::string logOf(const ScratchFolder& scratch)
{
    std::ifstream in(scratch / "program.log");
    // Reads the whole log, or an empty string if none was written.
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::filesystem::path settingsFor(const ScratchFolder& scratch, const std::string& baseURL)
{
    // Starts from the shipped settings, so only the backend addresses and the directory names
    // differ from a normal run.
    std::ifstream shipped(platform::Settings::resourcesDirectory() / "settings.json");
    auto settings = nlohmann::json::parse(shipped);
    settings["primaryBaseURL"] = baseURL;
    settings["secondaryBaseURL"] = baseURL;
    settings["dataDirectory"] = "data";
    settings["cacheDirectory"] = "cache";
    settings["picturesDirectory"] = "pictures";
    const auto file = scratch / "settings.json";
    std::ofstream(file) << settings.dump(2);
    return file;
}
} // namespace

TEST(ProgramWindow, aScreenshotWithoutADisplayShowsTheTabFrame)
{
    ScratchFolder scratch;
    devbackend::DevBackend backend;
    ASSERT_TRUE(backend.start());
    const auto settings = settingsFor(scratch, backend.baseURL());
    const auto shot = scratch / "frame.png";
    // The tab bar's middle item, clicked once the launch is over: the collections tab.
    ASSERT_EQ(
        runProgram(scratch,
            { "--settings", settings.string(), "--tap", "187,770@1", "--screenshot", shot.string(), "--after", "1.5" }),
        0)
        << logOf(scratch);
    EXPECT_NE(logOf(scratch).find("Reached the tab frame."), std::string::npos);
    QImage image(QString::fromStdString(shot.string()));
    ASSERT_FALSE(image.isNull());
    // The screenshot has the phone's size, 375 by 812.
    EXPECT_EQ(image.size(), QSize(375, 812));
    std::set<QRgb> colours;
    // Samples every seventh pixel in each direction. More than 20 distinct colours marks a drawn
    // screen.
    for (int y = 0; y < image.height(); y += 7)
        for (int x = 0; x < image.width(); x += 7)
            colours.insert(image.pixel(x, y));
    EXPECT_GT(colours.size(), 20u) << "a drawn screen, not a blank one";

    // A file that cannot be written is said and fails the run.
    EXPECT_EQ(runProgram(
                  scratch, { "--settings", settings.string(), "--screenshot", "/nonexistent/x.png", "--after", "0.5" }),
        2);
    EXPECT_NE(logOf(scratch).find("cannot write the screenshot /nonexistent/x.png"), std::string::npos);
}

TEST(ProgramWindow, withoutADisplayTheProgramSaysItRunsHeadless)
{
    ScratchFolder scratch;
    devbackend::DevBackend backend;
    ASSERT_TRUE(backend.start());
    EXPECT_EQ(
        runProgram(scratch, { "--settings", settingsFor(scratch, backend.baseURL()).string(), "--exit-after-launch" }),
        0);
    EXPECT_NE(logOf(scratch).find("running headless"), std::string::npos) << logOf(scratch);
    // --headless together with --screenshot, and a tap "12@1" with no second coordinate, are each
    // refused with exit code 2.
    EXPECT_EQ(runProgram(scratch, { "--headless", "--screenshot", "x.png" }), 2);
    EXPECT_EQ(runProgram(scratch, { "--tap", "12@1" }), 2);
}
