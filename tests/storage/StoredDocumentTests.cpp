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
        { "a bad escape in a name", R"({"collections":[{"name":"\x","videos":[]}]})" },
        { "half of a surrogate pair in a name", R"({"collections":[{"name":"\ud800","videos":[]}]})" },
        { "no comma between entries", R"({"collections":[{"name":"A","videos":[]}{"name":"B","videos":[]}]})" },
        { "a comma before the end", R"({"collections":[],})" },
        { "a bracket after the document", R"({"collections":[]}])" },
        { "the first of a repeated key is no list", R"({"collections":5,"collections":[]})" },
        // Members that no record reads must be JSON all the same.
        { "not UTF-8 in another member", "{\"x\":\"\xff\",\"collections\":[]}" },
        { "a list closed by a brace in another member", R"({"x":[1,2},"collections":[]})" },
        { "a cut word in another member", R"({"collections":[],"x":tru})" },
        { "a bad escape in another member", R"({"x":"\q","collections":[]})" },
        { "a bad escape in another key", R"({"\q":1,"collections":[]})" },
        { "a number with a leading zero in another member", R"({"x":{"y":01},"collections":[]})" },
        { "a number beyond every range in another member", R"({"x":1e400,"collections":[]})" },
        { "no colon in another member", R"({"x":{"y" 1},"collections":[]})" },
        { "another member nested deeper than a parser goes",
            R"({"x":)" + std::string(5000, '[') + std::string(5000, ']') + R"(,"collections":[]})" },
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

// Forms that other writers of JSON make, and that the app's own earlier versions wrote (control characters
// as \u00XX escapes): texts come back unescaped, also pictures and keys; of a repeated key the first counts.
TEST_F(StoredDocument, EveryJSONFormOfAHistoryReadsAsItsTexts)
{
    const HistoryModel entry { "7310", "zo\u00eb \U0001F338", "31.01.2024", "https://vm.example.test/p/1",
        "/9j/4AAQ+/A=" };
    const struct {
        const char* what;
        std::string json;
        std::vector<HistoryModel> history;
    } cases[] = {
        { "slashes escaped, letters as code points",
            R"({"history":[{"id":"7310","username":"zo\u00eb \ud83c\udf38","date":"31.01.2024",)"
            R"("postURL":"https:\/\/vm.example.test\/p\/1","imgB64":"\/9j\/4AAQ+\/A="}]})",
            { entry } },
        { "keys with escapes",
            R"({"hist\u006fry":[{"\u0069d":"7310","username":"zoë 🌸","date":"31.01.2024",)"
            R"("postURL":"https://vm.example.test/p/1","img\u0042\u0036\u0034":"/9j/4AAQ+/A="}]})",
            { entry } },
        { "control characters as the first version escaped them",
            R"({"history":[{"id":"1","username":"a\u0001b\nc\td\"e\\f","date":"","postURL":"","imgB64":"\u001f"}]})",
            { { "1",
                "a\x01"
                "b\nc\td\"e\\f",
                "", "", "\x1f" } } },
        { "repeated keys",
            R"({"history":[{"id":"7310","id":7,"username":"zoë 🌸","date":"31.01.2024","postURL":)"
            R"("https://vm.example.test/p/1","imgB64":"/9j/4AAQ+/A=","imgB64":null,"username":"x"}],"history":[]})",
            { entry } },
        { "other members of every kind, and spaces",
            " {\"v\" : [ 1 , -2.5e3 , true , false , null , \"s\\n\\u0000\" , { \"history\" : 1 } , [ ] ] ,\n"
            "\t\"history\" : [ ] , \"w\" : { } }\r\n",
            {} },
        { "another member nested deep",
            R"({"x":)" + std::string(500, '[') + std::string(500, ']') + R"(,"history":[]})", {} },
    };
    for (const auto& c : cases) {
        storeText("history", c.json);
        EXPECT_EQ(loadHistory(), c.history) << c.what;
        EXPECT_EQ(takeConsole(), "") << c.what;
    }
}

// A large list is read afresh from its file at each read, its pictures left where they lie in the bytes
// read: they must stay readable after the store has let go of them and another list has replaced the file.
TEST_F(StoredDocument, ALargeHistoryKeepsItsPicturesAfterItsFileIsReplaced)
{
    std::vector<HistoryModel> history;
    std::string json = R"({"history":[)";
    for (int i = 0; i < 300; ++i) {
        std::string picture(5000, static_cast<char>('A' + i % 26));
        picture += "/+" + std::to_string(i);
        // Every third picture is written with escaped slashes, as other writers of JSON write them.
        std::string written = picture;
        if (i % 3 == 0)
            written.replace(written.find('/'), 1, "\\/");
        json += std::string(i ? "," : "") + R"({"id":")" + std::to_string(i)
            + R"(","username":"u","date":"d","postURL":"p","imgB64":")" + written + R"("})";
        history.push_back({ std::to_string(i), "u", "d", "p", picture });
    }
    json += "]}";
    ASSERT_GT(json.size(), 1u << 20) << "a list this large is not kept between reads";
    storeText("history", json);
    defaults().synchronize();
    restart();

    auto loaded = loadHistory();
    ASSERT_TRUE(loaded);
    EXPECT_EQ(*loaded, history);

    saveHistory({ history.front() });
    defaults().synchronize();
    restart();
    EXPECT_EQ(loadHistory(), std::vector<HistoryModel> { history.front() });
    EXPECT_EQ(*loaded, history) << "the pictures of the list read before";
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
