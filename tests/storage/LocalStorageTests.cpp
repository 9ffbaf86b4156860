#include "StorageFixture.h"

#include "data/HistoryBaseModel.h"
#include "data/LocalStorage.h"
#include "data/ObjectSavable.h"
#include "tests/support/SyncRecorder.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <functional>
#include <optional>

namespace {

CollectionModel collectionNamed(std::string name, int videos)
{
    CollectionModel collection { std::move(name), {} };
    for (int i = 0; i < videos; ++i)
        collection.videos.push_back(
            { "/9j/4AAQ" + std::to_string(i) + "==", "https://vm.example.test/v/" + std::to_string(i) });
    return collection;
}

struct ListKind {
    const char* key;
    std::function<bool()> loadFindsList;
};

const ListKind listKinds[] = {
    { "collection", [] { return loadCollections().has_value(); } },
    { "history", [] { return loadHistory().has_value(); } },
    { "userHistory", [] { return loadUserHistory().has_value(); } },
};

} // namespace

using LocalStorage = StorageFixture;

TEST_F(LocalStorage, FreshInstallLoadsNothingAndSaysSo)
{
    for (const auto& kind : listKinds) {
        EXPECT_FALSE(kind.loadFindsList()) << kind.key;
        EXPECT_EQ(takeConsole(), noValueLine) << kind.key;
        EXPECT_FALSE(defaults().object(kind.key).has_value()) << "a load must not create " << kind.key;
    }
}

TEST_F(LocalStorage, EmptyListsAreStoredAsEmptyArraysAndLoadSilently)
{
    saveCollections({});
    saveHistory({});
    saveUserHistory({});
    EXPECT_EQ(storedText("collection"), R"({"collections":[]})");
    EXPECT_EQ(storedText("history"), R"({"history":[]})");
    EXPECT_EQ(storedText("userHistory"), R"({"history":[]})");

    EXPECT_EQ(loadCollections(), std::vector<CollectionModel> {});
    EXPECT_EQ(loadHistory(), std::vector<HistoryModel> {});
    EXPECT_EQ(loadUserHistory(), std::vector<UserHistoryModel> {});
    EXPECT_EQ(takeConsole(), "");
}

TEST_F(LocalStorage, DocumentsAreCompactWithFieldsInRecordOrder)
{
    saveCollections({ collectionNamed("Trips", 1) });
    saveHistory({ { "7310", "anna", "20240131", "https://vm.example.test/p/1", "QUJD" } });
    saveUserHistory({ { "anna", "Anna K", "REVG" } });

    EXPECT_EQ(storedText("collection"),
        R"({"collections":[{"name":"Trips","videos":[{"thumbnail":"/9j/4AAQ0==","url":"https://vm.example.test/v/0"}]}]})");
    EXPECT_EQ(storedText("history"),
        R"({"history":[{"id":"7310","username":"anna","date":"20240131","postURL":"https://vm.example.test/p/1","imgB64":"QUJD"}]})");
    EXPECT_EQ(storedText("userHistory"), R"({"history":[{"username":"anna","name":"Anna K","profilePicB64":"REVG"}]})");
    EXPECT_EQ(takeConsole(), "");
}

TEST_F(LocalStorage, ListsSurviveARestartUnchangedInOrder)
{
    const std::vector<CollectionModel> collections {
        collectionNamed("Reisen ✈️ 2024", 3),
        collectionNamed("", 0),
        collectionNamed("猫 🐈‍⬛ \"quoted\" back\\slash\nnew line\ttab \x01 ctl", 2),
    };
    const std::vector<HistoryModel> history {
        { "2", "zoë_🌸", "31.01.2024", "https://vm.example.test/p/2", "" },
        { "1", "", "", "", "QUJD" },
    };
    const std::vector<UserHistoryModel> users { { "ola", "Ola Nordmann 🇳🇴 Ørsta", "REVG" },
        { "mei", "李梅 👩🏽‍💻", "" } };
    saveCollections(collections);
    saveHistory(history);
    saveUserHistory(users);

    restart();
    EXPECT_EQ(loadCollections(), collections);
    EXPECT_EQ(loadHistory(), history);
    EXPECT_EQ(loadUserHistory(), users);
    EXPECT_EQ(takeConsole(), "");

    // Any standard reader must see the same texts, not only our own.
    auto stored = nlohmann::json::parse(storedText("collection"));
    EXPECT_EQ(stored["collections"][0]["name"], collections[0].name);
    EXPECT_EQ(stored["collections"][2]["name"], collections[2].name);
    EXPECT_EQ(nlohmann::json::parse(storedText("userHistory"))["history"][1]["name"], users[1].name);
}

TEST_F(LocalStorage, ASaveReplacesTheWholeListAndTouchesNoOther)
{
    saveHistory({ { "1", "a", "d", "u", "i" }, { "2", "b", "d", "u", "i" } });
    saveUserHistory({ { "a", "A", "p" } });
    saveHistory({ { "3", "c", "d", "u", "i" } });

    EXPECT_EQ(loadHistory(), (std::vector<HistoryModel> { { "3", "c", "d", "u", "i" } }));
    EXPECT_EQ(loadUserHistory(), (std::vector<UserHistoryModel> { { "a", "A", "p" } }));
    EXPECT_FALSE(loadCollections().has_value());
}

// Both histories use the inner key "history"; only the defaults key tells them apart, so a document
// under the wrong key must not pass for the other list.
TEST_F(LocalStorage, HistoriesAreToldApartByTheirKeyOnly)
{
    saveUserHistory({ { "anna", "Anna", "REVG" } });
    storeText("history", storedText("userHistory"));
    EXPECT_FALSE(loadHistory().has_value());
    EXPECT_EQ(takeConsole(), unableToDecodeLine);

    saveHistory({ { "1", "anna", "20240101", "u", "QUJD" } });
    storeText("userHistory", storedText("history"));
    EXPECT_FALSE(loadUserHistory().has_value());
    EXPECT_EQ(takeConsole(), unableToDecodeLine);
}

// A saved list is on the disk once the defaults' writer is idle: its bytes, and its name in the defaults'
// folder (a first save makes the name, so a folder that was synced holding it was synced after the rename).
TEST_F(LocalStorage, ASavedListSurvivesAPowerCut)
{
    SyncRecorder syncs;
    saveHistory({ { "1", "ola", "31.01.2024", "https://vm.example.test/p/1", "QUJD" } });
    defaults().synchronize();
    const auto stored = defaultsFolder() / "686973746f7279.value";
    ASSERT_TRUE(std::filesystem::exists(stored));
    EXPECT_TRUE(syncs.syncedFile(stored));
    EXPECT_TRUE(syncs.syncedFolderHolding(defaultsFolder(), stored.filename().string()));
}

// A list is written as it is encoded; a text that is not UTF-8 near the end of a large list (well after the
// first pieces reached the disk) must still store nothing: the old list stays, and no partial file is left.
TEST_F(LocalStorage, AListThatCannotBeEncodedLeavesTheStoredOneAlone)
{
    const std::vector<HistoryModel> stored { { "1", "ola", "31.01.2024", "https://vm.example.test/p/1", "QUJD" } };
    saveHistory(stored);
    takeConsole();

    std::vector<HistoryModel> large;
    for (int i = 0; i < 400; ++i)
        large.push_back(
            { std::to_string(i), "mei", "31.01.2024", "https://vm.example.test/p/", std::string(8000, 'A') });
    large.back().username = "\xff\xfe";
    saveHistory(large);
    EXPECT_EQ(takeConsole(), "Unable to encode object into data\n");

    defaults().synchronize();
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(defaultsFolder()), {}), 1);
    EXPECT_EQ(loadHistory(), stored);
    restart();
    EXPECT_EQ(loadHistory(), stored);
}

// A saved list stays in memory for the loads that follow; whatever changes the stored value since must win
// over it.
TEST_F(LocalStorage, TheListKeptFromASaveNeverOutlivesTheValueItStandsFor)
{
    const std::vector<HistoryModel> saved { { "1", "ola", "31.01.2024", "https://vm.example.test/p/1", "QUJD" },
        { "2", "mei", "30.01.2024", "https://vm.example.test/p/2", "" } };
    const std::string other = R"({"history":[{"id":"9","username":"kim","date":"d","postURL":"u","imgB64":""}]})";
    const std::vector<HistoryModel> otherList { { "9", "kim", "d", "u", "" } };
    const struct {
        const char* what;
        std::function<void()> change;
        std::optional<std::vector<HistoryModel>> loaded;
    } cases[] = {
        { "no change", [] {}, saved },
        { "another document stored", [&] { storeText("history", other); }, otherList },
        { "the value removed", [this] { defaults().removeObject("history"); }, std::nullopt },
        { "a text stored instead", [this] { defaults().set("history", std::string("[]")); }, std::nullopt },
        { "a list that cannot be encoded",
            [] {
                saveHistory({ { "3", "\xc3", "", "", "" } });
            },
            saved },
        { "another list saved", [&] { saveHistory(otherList); }, otherList },
        { "another list written and not kept",
            [&] {
                const HistoryBaseModel written { otherList };
                EXPECT_EQ(ObjectSavable(defaults()).setObject(written, "history"), std::nullopt);
            },
            otherList },
        { "a reload after the file changed behind the defaults",
            [&] {
                defaults().synchronize();
                std::ofstream(defaultsFolder() / "686973746f7279.value", std::ios::binary) << 'D' << other;
                defaults().reloadFromDisk();
            },
            otherList },
    };
    for (const auto& c : cases) {
        saveHistory(saved);
        c.change();
        EXPECT_EQ(loadHistory(), c.loaded) << c.what;
        EXPECT_EQ(loadHistory(), c.loaded) << c.what << ", read again";
        restart();
        EXPECT_EQ(loadHistory(), c.loaded) << c.what << ", after a restart";
        takeConsole();
    }

    // Loads after a save share the list kept in memory: the stored file is not read for them.
    saveHistory(saved);
    defaults().synchronize();
    std::ofstream(defaultsFolder() / "686973746f7279.value", std::ios::binary) << 'D' << other;
    EXPECT_EQ(loadHistory(), saved);
    EXPECT_EQ(loadHistory(), saved);
    EXPECT_EQ(loadCollections(), std::nullopt) << "a kept list is handed only to its own key";
}
