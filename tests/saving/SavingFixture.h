#pragma once

#include "platform/foundation/FileManager.h"
#include "platform/foundation/Settings.h"
#include "tests/support/BackendEnvironment.h"
#include "tests/support/ConsoleCapture.h"
#include "tests/support/FakeNetwork.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

inline std::string readFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
}

// The bytes of a file the stand-in backend serves at /media/<name>.
inline std::string sampleMedia(const std::string& name)
{
    return readFile(std::filesystem::path(QUORVI_DEVBACKEND_MEDIA_DIR) / name);
}

// Two stand-in backends serving the sample media, scratch folders for Documents, the temporary folder
// and the photo library, access to the library granted, the device online, and the console captured.
class SavingFixture : public ::testing::Test {
protected:
    void SetUp() override { platform::Settings::shared().set("photoLibraryAuthorization", "authorized"); }
    void TearDown() override { platform::Settings::shared().remove("photoLibraryAuthorization"); }

    static std::vector<std::string> namesIn(const std::filesystem::path& folder)
    {
        std::vector<std::string> names;
        std::error_code ignored;
        for (const auto& entry : std::filesystem::directory_iterator(folder, ignored))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    static std::filesystem::path documentsFolder()
    {
        return platform::FileManager::defaultManager().documentsDirectory();
    }
    static std::filesystem::path temporaryFolder()
    {
        return platform::FileManager::defaultManager().temporaryDirectory();
    }
    static std::filesystem::path libraryFolder() { return platform::Settings::shared().picturesDirectory(); }
    static bool workingFoldersEmpty()
    {
        return namesIn(documentsFolder()).empty() && namesIn(temporaryFolder()).empty();
    }
    static std::vector<std::string> libraryItems() { return namesIn(libraryFolder()); }

    BackendEnvironment env;
    FakeNetwork network;
    ConsoleCapture console;
};
