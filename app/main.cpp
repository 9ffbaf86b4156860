// The quorvi executable: hands control to the application loop with AppDelegate. With a display the app
// shows itself in a desktop window; without one (or with --headless) it prints its console lines and, on
// request, a dump of its screen (see HeadlessSession).
#include "app/AppClasses.h"
#include "app/FolderLock.h"
#include "app/HeadlessSession.h"
#include "platform/desktop/DesktopFrontEnd.h"
#include "platform/foundation/Settings.h"
#include "platform/ui/UIApplication.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <vector>

namespace {
platform::DesktopFrontEnd::Script windowScript(const HeadlessSession::Options& options)
{
    platform::DesktopFrontEnd::Script script;
    for (const auto& tap : options.taps)
        script.taps.push_back({ { tap.x, tap.y }, tap.at });
    for (const auto& typing : options.typings)
        script.typings.push_back({ typing.text, typing.at });
    for (const auto& drag : options.drags)
        script.drags.push_back({ { drag.fromX, drag.fromY }, { drag.toX, drag.toY }, drag.at });
    script.screenshotFile = options.screenshotFile;
    script.screenshotAfter = options.screenshotAfterSeconds;
    script.closeAfter = options.closeAfterSeconds;
    return script;
}

// The window when there is a display to show it on; a screenshot needs none, it is drawn off screen.
std::shared_ptr<platform::DesktopFrontEnd> chooseFrontEnd(
    const HeadlessSession::Options& options, int& argc, char** argv)
{
    if (options.headless)
        return nullptr;
    if (std::string why; !platform::DesktopFrontEnd::displayAvailable(why)) {
        if (!options.screenshotFile) {
            std::cout << why << ": running headless." << std::endl;
            return nullptr;
        }
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    return std::make_shared<platform::DesktopFrontEnd>(argc, argv, windowScript(options));
}

bool sameFolderAsOneOf(const std::filesystem::path& folder, const std::vector<std::filesystem::path>& others)
{
    std::error_code error; // a folder that does not exist yet is none of the others
    return std::ranges::any_of(
        others, [&](const auto& other) { return std::filesystem::equivalent(folder, other, error); });
}

// Holds the data and the cache folder for the process's life (the locks go into `held`); false when a running
// copy holds one of them. A folder named for both is held once: a second lock of the same file would refuse
// this very copy.
bool holdFolders(std::vector<FolderLock>& held)
{
    const auto& settings = platform::Settings::shared();
    const std::pair<std::filesystem::path, std::string> folders[] = {
        { settings.dataDirectory(), "data folder" },
        { settings.cacheDirectory(), "cache folder" },
    };
    std::vector<std::filesystem::path> taken;
    for (const auto& [folder, role] : folders) {
        if (sameFolderAsOneOf(folder, taken))
            continue;
        auto lock = FolderLock::take(folder, role);
        if (!lock && lock.error().heldByAnotherCopy) {
            std::cerr << lock.error().why << std::endl;
            return false;
        }
        if (!lock) {
            std::cerr << lock.error().why << ": running without holding the " << role << "." << std::endl;
            continue;
        }
        held.push_back(std::move(lock.value()));
        taken.push_back(folder);
    }
    return true;
}
} // namespace

int main(int argc, char** argv)
{
    std::string error;
    auto options = HeadlessSession::parse(std::vector<std::string>(argv + 1, argv + argc), error);
    if (!options) {
        std::cerr << error << '\n' << HeadlessSession::usage();
        return 2;
    }
    if (options->help) {
        std::cout << HeadlessSession::usage();
        return 0;
    }
    HeadlessSession session;
    if (!session.start(*options))
        return 2;
    // Taken before any window opens, and held until the process ends.
    std::vector<FolderLock> heldFolders;
    if (!holdFolders(heldFolders))
        return HeadlessSession::anotherCopyRunning;
    // Qt reads only its own options; the app's were read above.
    int qtArgc = 1;
    auto frontEnd = chooseFrontEnd(*options, qtArgc, argv);
    platform::UIApplicationFrontEnd::registerFrontEnd(frontEnd);
    linkAppClasses();
    int result = platform::UIApplicationMain(argc, argv, "", "AppDelegate");
    platform::UIApplicationFrontEnd::registerFrontEnd(nullptr);
    if (frontEnd && !frontEnd->scriptSucceeded())
        return 2;
    return result != 0 ? result : session.exitCode();
}
