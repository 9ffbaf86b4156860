/*
 * Checks the shared Settings. Relative paths in a loaded file resolve against that file's folder.
 * A failed load keeps the earlier values and says why. The resources environment variable is named
 * from an executable name. App folders come from XDG variables and bundle names.
 * Settings::shared() is one object for the whole process, so tests restore it with loadDefault or
 * check it in a child process.
 */
#include "platform/foundation/Settings.h"
#include "platform/foundation/FileManager.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <unistd.h>

using platform::Settings;

namespace {

// Relative folders and files in a settings file are the file's neighbours, whatever the working folder.
TEST(Settings, relativePathsAreTakenFromTheSettingsFilesFolder)
{
    ScratchFolder scratch;
    std::filesystem::create_directories(scratch / "conf");
    // One value of each kind: plain relative, relative through "..", absolute, a relative file,
    // and empty.
    std::ofstream(scratch / "conf" / "settings.json") << R"({"dataDirectory": "data", "cacheDirectory": "../cache",
        "picturesDirectory": "/absolute/pictures", "caBundle": "tls/ca.pem", "publicSuffixList": ""})";
    const auto previousFolder = std::filesystem::current_path();
    // The working folder is moved so the relative settings path opens, then moved to "/" so later
    // answers cannot come from it.
    std::filesystem::current_path(scratch.path());
    auto loaded = Settings::shared().load("conf/settings.json");
    std::filesystem::current_path("/");

    ASSERT_TRUE(loaded) << loaded.error();
    auto& settings = Settings::shared();
    EXPECT_EQ(settings.dataDirectory(), scratch / "conf" / "data");
    // The joined path keeps "conf/../cache" as written, hence lexically_normal.
    EXPECT_EQ(settings.cacheDirectory().lexically_normal(), scratch / "cache");
    EXPECT_EQ(settings.picturesDirectory(), "/absolute/pictures");
    EXPECT_EQ(settings.path("caBundle"), scratch / "conf" / "tls" / "ca.pem");
    EXPECT_EQ(settings.path("publicSuffixList"), "") << "an empty setting stays empty";
    // FileManager follows the loaded dataDirectory and creates its Documents folder.
    EXPECT_EQ(platform::FileManager::defaultManager().documentsDirectory(), scratch / "conf" / "data" / "Documents");
    EXPECT_TRUE(std::filesystem::is_directory(scratch / "conf" / "data" / "Documents"));

    std::filesystem::current_path(previousFolder);
    // Back to the defaults, so later tests do not see this scratch folder, which is removed when
    // the test ends.
    settings.loadDefault();
}

TEST(Settings, aFileThatCannotBeReadChangesNothingAndSaysWhy)
{
    ScratchFolder scratch;
    // Cut off after the colon, so the JSON is invalid.
    std::ofstream(scratch / "broken.json") << R"({"dataDirectory": )";
    std::ofstream(scratch / "array.json") << "[]";
    auto& settings = Settings::shared();
    // No case file sets this key, so a change would mean a failed load still touched the settings.
    const auto before = settings.string("primaryBaseURL");
    // Each file is paired with a phrase its error text must contain; the last is the scratch
    // folder itself.
    const std::pair<std::filesystem::path, std::string> cases[] = {
        { scratch / "missing.json", "no such file" },
        { scratch / "broken.json", "not valid JSON" },
        { scratch / "array.json", "not a JSON object" },
        { scratch.path(), "a folder, not a file" },
    };
    for (const auto& [file, reason] : cases) {
        auto loaded = settings.load(file);
        ASSERT_FALSE(loaded) << file;
        EXPECT_NE(loaded.error().find(reason), std::string::npos) << loaded.error();
        EXPECT_EQ(settings.string("primaryBaseURL"), before);
    }
}

// The variable that moves the resources is named from the bundle information, so the app keeps its own.
TEST(Settings, theResourcesVariableIsNamedAfterTheExecutable)
{
    // The default comes from the running executable's bundle information.
    EXPECT_EQ(Settings::resourcesVariable(), "QUORVI_RESOURCES");
    // Letters are upper-cased, digits kept, and each "-", "." or space becomes "_" before
    // "_RESOURCES".
    const std::pair<const char*, const char*> cases[] = {
        { "otherapp", "OTHERAPP_RESOURCES" },
        { "other-app.bin", "OTHER_APP_BIN_RESOURCES" },
        { "My App 2", "MY_APP_2_RESOURCES" },
    };
    for (const auto& [executable, variable] : cases)
        EXPECT_EQ(Settings::resourcesVariableFor(executable), variable) << executable;
}

// The platform names the app's own folders from the main bundle's information. The main bundle is made
// once per process, so the check runs in a fresh one whose resources carry another name.
TEST(Settings, appFoldersAreNamedFromTheBundleInformation)
{
    // The threadsafe style starts the test binary again for the child, so Settings and the main
    // bundle are made fresh there.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ScratchFolder resources;
    // CFBundleExecutable names the data and cache folders; CFBundleDisplayName names the pictures
    // folder.
    std::ofstream(resources / "Info.json")
        << R"({"CFBundleName": "Other", "CFBundleExecutable": "otherapp", "CFBundleDisplayName": "Other Pictures"})";
    // The child exits 0 only when all three folders match; the paths go to stderr for a failure
    // message, and the empty pattern accepts any output.
    EXPECT_EXIT(
        {
            ::setenv("QUORVI_RESOURCES", resources.path().c_str(), 1);
            ::setenv("XDG_DATA_HOME", "/xdg/data", 1);
            ::setenv("XDG_CACHE_HOME", "/xdg/cache", 1);
            ::setenv("XDG_PICTURES_DIR", "/xdg/pictures", 1);
            auto& settings = Settings::shared();
            std::cerr << settings.dataDirectory() << ' ' << settings.cacheDirectory() << ' '
                      << settings.picturesDirectory() << std::endl;
            const bool named = settings.dataDirectory() == "/xdg/data/otherapp"
                && settings.cacheDirectory() == "/xdg/cache/otherapp"
                && settings.picturesDirectory() == "/xdg/pictures/Other Pictures";
            std::exit(named ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

} // namespace
