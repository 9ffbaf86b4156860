/*
 * Checks that FileManager puts Documents and tmp under the folders named in the shared Settings,
 * lists and removes entries and reports errors, and that Bundle picks its localization from
 * LANGUAGE, falling back to the development region in Info.json. Both tests change process-wide
 * state, Settings keys or environment variables, and undo it at the end.
 */
#include "platform/foundation/Bundle.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Settings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <unistd.h>

using platform::Bundle;
using platform::FileManager;
using platform::Settings;

namespace {
// The folder name carries the process id, so test processes running at once get separate folders;
// the destructor removes it with everything inside.
struct Scratch {
    std::filesystem::path path
        = std::filesystem::temp_directory_path() / ("quorvi-folders-" + std::to_string(::getpid()));
    Scratch() { std::filesystem::create_directories(path); }
    ~Scratch() { std::filesystem::remove_all(path); }
};

TEST(FileManager, keepsDocumentsAndTemporaryFilesUnderTheUsersFolders)
{
    Scratch scratch;
    Settings::shared().set("dataDirectory", (scratch.path / "data").string());
    Settings::shared().set("cacheDirectory", (scratch.path / "cache").string());
    auto& files = FileManager::defaultManager();
    EXPECT_EQ(files.documentsDirectory(), scratch.path / "data" / "Documents");
    // The temporary directory comes back as a string ending in "/", unlike documentsDirectory,
    // which compares as a path.
    EXPECT_EQ(files.temporaryDirectory(), (scratch.path / "cache" / "tmp").string() + "/");
    // The test never creates Documents, so getting or using the directory has to make it.
    EXPECT_TRUE(std::filesystem::is_directory(files.documentsDirectory()));

    std::ofstream(files.documentsDirectory() / "b.mp4") << "x";
    std::filesystem::create_directories(files.documentsDirectory() / "a" / "deep");
    auto names = files.contentsOfDirectory(files.documentsDirectory());
    ASSERT_TRUE(names);
    // Names only, sorted, and one level deep: "a/deep" is not listed.
    EXPECT_EQ(names.value(), (std::vector<std::string> { "a", "b.mp4" }));
    for (const auto& name : names.value())
        EXPECT_FALSE(files.removeItem(files.documentsDirectory() / name));
    EXPECT_TRUE(files.contentsOfDirectory(files.documentsDirectory()).value().empty());

    // Removing what is not there, or listing a folder that is not there, is an error to report.
    EXPECT_TRUE(files.removeItem(files.documentsDirectory() / "gone"));
    EXPECT_FALSE(files.contentsOfDirectory(scratch.path / "missing"));
    // Drops the keys so later tests get the default folders back.
    Settings::shared().remove("dataDirectory");
    Settings::shared().remove("cacheDirectory");
}

TEST(Bundle, looksUpTheLocalizationTable)
{
    Scratch scratch;
    std::filesystem::create_directories(scratch.path / "en.lproj");
    std::filesystem::create_directories(scratch.path / "de.lproj");
    std::ofstream(scratch.path / "Info.json") << R"({"CFBundleDevelopmentRegion": "en"})";
    std::ofstream(scratch.path / "en.lproj" / "Localizable.json") << R"({"OK": "OK", "Cancel": "Cancel"})";
    std::ofstream(scratch.path / "de.lproj" / "Localizable.json") << R"({"OK": "Okay"})";

    ::setenv("LANGUAGE", "de_DE:en", 1);
    Bundle german(scratch.path);
    EXPECT_EQ(german.localization(), "de");
    EXPECT_EQ(german.localizedString("OK", "OK"), "Okay");
    // A key the table lacks gives the value, or the key itself.
    EXPECT_EQ(german.localizedString("Cancel", "Abbrechen"), "Abbrechen");
    EXPECT_EQ(german.localizedString("Cancel"), "Cancel");

    ::setenv("LANGUAGE", "ja", 1);
    Bundle fallback(scratch.path);
    // There is no "ja.lproj", so the development region "en" is used, even though "en" is not in
    // LANGUAGE.
    EXPECT_EQ(fallback.localization(), "en");
    EXPECT_EQ(fallback.localizedString("OK", "OK"), "OK");
    // A language tag that is path syntax is never a folder.
    ::setenv("LANGUAGE", "../en", 1);
    // The tag is not taken as a folder name; the result is the development region.
    EXPECT_EQ(Bundle(scratch.path).localization(), "en");
    ::unsetenv("LANGUAGE");

    // The shipped bundle has the "OK" entry.
    EXPECT_EQ(Bundle::main().localizedString("OK", "OK"), "OK");
}
} // namespace
