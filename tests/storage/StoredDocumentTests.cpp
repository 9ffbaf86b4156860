#include "StorageFixture.h"

#include "data/Collection.h"
#include "data/HistoryBaseModel.h"
#include "data/LocalStorage.h"
#include "data/ObjectSavable.h"

namespace {
const std::string videoA = R"({"thumbnail":"QUJD","url":"https://vm.example.test/v/1"})";
}

using StoredDocument = StorageFixture;

// A stored document that is not exactly of the listed shape loads as nothing, whole; it stays stored
// until the next save of the list replaces it.
TEST_F(StoredDocument, UnreadableDocumentsLoadAsNothingAndStayUntilTheNextSave)
{
    const struct {
        const char* what;
        std::string json;
    } cases[] = {
        { "no bytes", "" },
        { "not JSON", "collections: Trips" },
        { "cut short", R"({"collections":[{"name":"Trips","videos":[)" },
        { "text after the document", R"({"collections":[]} {})" },
        { "an array at the top", "[]" },
        { "a text at the top", R"("collections")" },
        { "key missing", "{}" },
        { "key in other case", R"({"Collections":[]})" },
        { "list is null", R"({"collections":null})" },
        { "list is an object", R"({"collections":{}})" },
        { "entry is null", R"({"collections":[null]})" },
        { "name is a number", R"({"collections":[{"name":7,"videos":[]}]})" },
        { "name is null", R"({"collections":[{"name":null,"videos":[]}]})" },
        { "videos missing", R"({"collections":[{"name":"Trips"}]})" },
        { "video lacks url",
            R"({"collections":[{"name":"Trips","videos":[)" + videoA + R"(,{"thumbnail":"QUJD"}]}]})" },
        { "url is a number", R"({"collections":[{"name":"Trips","videos":[{"thumbnail":"QUJD","url":1}]}]})" },
        { "thumbnail is a list", R"({"collections":[{"name":"Trips","videos":[{"thumbnail":["QUJD"],"url":"u"}]}]})" },
        { "bad entry after good ones", R"({"collections":[{"name":"A","videos":[]},{"name":false,"videos":[]}]})" },
        { "not UTF-8", "{\"collections\":[{\"name\":\"\xff\xfe\",\"videos\":[]}]}" },
    };
    for (const auto& c : cases) {
        storeText("collection", c.json);
        EXPECT_FALSE(loadCollections().has_value()) << c.what;
        EXPECT_EQ(takeConsole(), unableToDecodeLine) << c.what;
        restart();
        EXPECT_EQ(storedText("collection"), c.json) << c.what << ": a load must not change what is stored";
    }

    saveCollections({ { "Fresh", {} } });
    EXPECT_EQ(loadCollections(), (std::vector<CollectionModel> { { "Fresh", {} } }));
}

TEST_F(StoredDocument, OtherKeysOrderAndSpacingAreAcceptedAndExtraKeysDroppedOnSave)
{
    storeText("collection", R"( {
        "version": 3,
        "collections": [ { "videos": [ { "url": "https://vm.example.test/v/1", "seen": true, "thumbnail": "QUJD" } ],
                           "colour": null, "name": "Caf\u00e9 \ud83d\ude00 \/ \"x\"" } ],
        "owner": { "collections": 1 }
    } )");
    const std::vector<CollectionModel> expected { { "Café 😀 / \"x\"", { { "QUJD", "https://vm.example.test/v/1" } } } };
    EXPECT_EQ(loadCollections(), expected);
    EXPECT_EQ(takeConsole(), "");

    saveCollections(*loadCollections());
    EXPECT_EQ(storedText("collection"),
        R"({"collections":[{"name":"Café 😀 / \"x\"","videos":[{"thumbnail":"QUJD","url":"https://vm.example.test/v/1"}]}]})");
}

// Only a data value is a stored list; the platform would turn a text into bytes on request, but a text
// or a number under the key was never written by the store.
TEST_F(StoredDocument, ValuesThatAreNotDataCountAsNoValue)
{
    defaults().set("history", std::string(R"({"history":[]})"));
    defaults().set("userHistory", std::int64_t { 4 });
    defaults().set("collection", true);
    EXPECT_FALSE(loadHistory().has_value());
    EXPECT_FALSE(loadUserHistory().has_value());
    EXPECT_FALSE(loadCollections().has_value());
    EXPECT_EQ(takeConsole(), noValueLine + noValueLine + noValueLine);
    EXPECT_EQ(defaults().string("history"), R"({"history":[]})");
}

// Texts that are not UTF-8 cannot be written as JSON that reads back the same: the save is refused and
// what was stored before stays.
TEST_F(StoredDocument, ARecordThatCannotBeEncodedLeavesTheStoredListAlone)
{
    const std::vector<UserHistoryModel> before { { "anna", "Anna", "REVG" } };
    saveUserHistory(before);
    const std::string storedBefore = storedText("userHistory");

    saveUserHistory({ { "anna", "Anna", "REVG" }, { "bad\xc3", "cut in the middle of a letter", "" } });
    EXPECT_EQ(takeConsole(), unableToEncodeLine);
    EXPECT_EQ(storedText("userHistory"), storedBefore);
    EXPECT_EQ(loadUserHistory(), before);

    saveCollections({ { "ok", { { "QUJD", "https://vm.example.test/\xed\xa0\x80" } } } }); // a lone surrogate
    EXPECT_EQ(takeConsole(), unableToEncodeLine);
    EXPECT_FALSE(defaults().object("collection").has_value());
}

// The store works on any user defaults object, not only the standard one.
TEST_F(StoredDocument, ObjectSavableOnItsOwnDefaults)
{
    auto folder = defaultsFolder().parent_path() / "other-defaults";
    platform::UserDefaults own(folder);
    ObjectSavable store(own);

    EXPECT_EQ(store.getObject<HistoryBaseModel>("list").error(), ObjectSavableError::noValue);
    HistoryBaseModel document { { { "1", "a", "20240101", "https://vm.example.test/p/1", "QUJD" } } };
    EXPECT_EQ(store.setObject(document, "list"), std::nullopt);
    own.synchronize();

    platform::UserDefaults reopened(folder);
    auto back = ObjectSavable(reopened).getObject<HistoryBaseModel>("list");
    ASSERT_TRUE(back.hasValue());
    EXPECT_EQ(back.value(), document);
    EXPECT_EQ(ObjectSavable(reopened).getObject<Collection>("list").error(), ObjectSavableError::unableToDecode);
    EXPECT_FALSE(defaults().object("list").has_value()) << "the standard defaults are another store";
    EXPECT_EQ(takeConsole(), "") << "the generic store prints nothing itself";
}
