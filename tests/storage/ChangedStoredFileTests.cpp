#include "data/HistoryModel.h"
#include "data/LocalStorage.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/UserDefaults.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

namespace {
namespace fs = std::filesystem;

// A list large enough that its stored file is read whole into memory instead of being kept between reads.
std::vector<HistoryModel> historyDrawnWith(char first, int entries = 300)
{
    std::vector<HistoryModel> history;
    for (int i = 0; i < entries; ++i) {
        auto id = std::to_string(1000 + i);
        std::string picture(5000, static_cast<char>(first + i % 26));
        history.push_back({ id, "user" + id, "01.02.2024", "https://vm.example.test/p/" + id, picture + "/+" + id });
    }
    return history;
}

std::string contentsOf(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
}

// The file that holds the stored history of the standard defaults.
fs::path historyFile() { return platform::UserDefaults::standardUserDefaults().fileFor("history"); }

// The bytes of the file that the app writes for `history`, as another copy of the app would leave them.
std::string storedFileOf(const fs::path& folder, const std::vector<HistoryModel>& history)
{
    platform::UserDefaults::resetStandardUserDefaults(folder);
    saveHistory(history);
    platform::UserDefaults::standardUserDefaults().synchronize();
    return contentsOf(historyFile());
}

void writeInPlace(const fs::path& file, const std::string& bytes, int flags)
{
    const int fd = ::open(file.c_str(), O_WRONLY | flags);
    if (fd < 0 || ::pwrite(fd, bytes.data(), bytes.size(), 0) != static_cast<ssize_t>(bytes.size()) || ::close(fd) != 0)
        std::cerr << "could not change " << file << "\n";
}

struct Change {
    const char* what;
    // Changes the stored file; `other` is another valid stored history of the same size.
    std::function<void(const fs::path& file, const std::string& other, const std::string& shorter)> make;
};

bool sameList(const std::vector<HistoryModel>& found, const std::vector<HistoryModel>& expected, const char* what)
{
    if (found.size() != expected.size()) {
        std::cerr << what << ": " << found.size() << " entries, expected " << expected.size() << "\n";
        return false;
    }
    for (std::size_t i = 0; i < found.size(); ++i) {
        if (!(found[i] == expected[i])) {
            std::cerr << what << ": entry " << i << " reads " << found[i].id << " "
                      << found[i].imgB64.view().substr(0, 12) << "..., expected " << expected[i].id << " "
                      << expected[i].imgB64.view().substr(0, 12) << "...\n";
            return false;
        }
    }
    return true;
}

// In a process of its own: a history loaded from its stored file, the file changed by another program,
// then every text of the loaded list read and the list saved with one more entry.
bool loadedListOutlivesChange(const Change& change)
{
    ScratchFolder scratch;
    platform::Settings::shared().set("dataDirectory", scratch.path().string());
    const std::string other = storedFileOf(scratch / "other", historyDrawnWith('a'));
    const std::string shorter = storedFileOf(scratch / "shorter", historyDrawnWith('a', 120));
    const auto folder = scratch / "defaults";
    const auto own = historyDrawnWith('A');
    const std::string ownFile = storedFileOf(folder, own);
    if (ownFile.size() <= (1u << 20) || ownFile.size() != other.size()) {
        std::cerr << "the stored list is " << ownFile.size() << " bytes, the other " << other.size() << "\n";
        return false;
    }
    platform::UserDefaults::resetStandardUserDefaults(folder); // as a new run finds the disk

    auto loaded = loadHistory();
    if (!loaded || !sameList(*loaded, own, "the list loaded"))
        return false;
    change.make(historyFile(), other, shorter);
    if (!sameList(*loaded, own, "the list loaded, after the change"))
        return false;

    const HistoryModel added { "9999", "someone", "03.02.2024", "https://vm.example.test/p/9999", "QUJD" };
    auto saved = *loaded;
    saved.insert(saved.begin(), added);
    saveHistory(saved);
    platform::UserDefaults::standardUserDefaults().synchronize();
    platform::UserDefaults::resetStandardUserDefaults(folder);
    auto stored = loadHistory();
    if (!stored) {
        std::cerr << "the saved list does not load\n";
        return false;
    }
    saved = own;
    saved.insert(saved.begin(), added);
    return sameList(*stored, saved, "the list stored by the next save")
        && sameList(*loaded, own, "the list loaded first, after later reads");
}

} // namespace

// Another program may change a stored list's file while the app holds a list it loaded from it (a backup
// copied over the data folder, a sync tool, an editor writing in place): the loaded list does not change
// with the file and the process lives on. A crash is a failed case here, not the end of the suite.
TEST(ChangedStoredFile, ALoadedListStaysItsOwnWhateverAnotherProgramDoesToItsFile)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const Change changes[] = {
        { "truncated", [](const fs::path& file, auto&, auto&) { fs::resize_file(file, 0); } },
        { "overwritten in place by another list of the same size",
            [](const fs::path& file, const std::string& other, auto&) { writeInPlace(file, other, 0); } },
        { "copied over by a shorter list",
            [](const fs::path& file, auto&, const std::string& shorter) { writeInPlace(file, shorter, O_TRUNC); } },
        { "removed", [](const fs::path& file, auto&, auto&) { fs::remove(file); } },
    };
    for (const auto& change : changes)
        EXPECT_EXIT(std::exit(loadedListOutlivesChange(change) ? 0 : 1), testing::ExitedWithCode(0), "") << change.what;
}
