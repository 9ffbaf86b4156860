// The user defaults take a set in memory at once and put it on the disk on their writer's thread: sets of
// one key coalesce, keys reach the disk in the order of their latest set, a large list is parsed once and
// shared by every read, and nothing set is lost when the defaults go.
#include "StorageFixture.h"

#include "data/HistoryBaseModel.h"
#include "data/LocalStorage.h"
#include "data/ObjectSavable.h"

#include <future>
#include <mutex>
#include <thread>

namespace {

// Holds the writer inside a write until opened, so what is set meanwhile waits for its turn.
class WriterGate {
public:
    explicit WriterGate(platform::UserDefaults& defaults)
    {
        std::promise<void> entered;
        auto inside = entered.get_future();
        defaults.setDecoded<int>("gate", std::make_shared<const int>(0),
            [entered = std::make_shared<std::promise<void>>(std::move(entered)), opened = opened_](
                const platform::FileByteSink& sink) {
                entered->set_value();
                opened.wait();
                return sink("0");
            });
        inside.wait();
    }
    ~WriterGate() { open(); }
    void open()
    {
        std::call_once(once_, [this] { open_.set_value(); });
    }

private:
    std::promise<void> open_;
    std::shared_future<void> opened_ = open_.get_future().share();
    std::once_flag once_;
};

class BackgroundWriter : public StorageFixture {
protected:
    std::filesystem::path fileOf(const std::string& hexKey) const { return defaultsFolder() / (hexKey + ".value"); }

    // Sets `key` to a value whose bytes are `text`, noting in `written` when the writer makes them.
    void setNoted(const std::string& key, const std::string& text)
    {
        defaults().setDecoded<std::string>(
            key, std::make_shared<const std::string>(text), [this, text](const platform::FileByteSink& sink) {
                std::lock_guard lock(mutex_);
                written_.push_back(text);
                return sink(text);
            });
    }
    std::vector<std::string> written()
    {
        std::lock_guard lock(mutex_);
        return written_;
    }

private:
    std::mutex mutex_;
    std::vector<std::string> written_;
};

const std::vector<HistoryModel> aList { { "1", "ola", "31.01.2024", "https://vm.example.test/p/1", "QUJD" },
    { "2", "mei", "30.01.2024", "https://vm.example.test/p/2", "REVG" } };

TEST_F(BackgroundWriter, ASetIsReadAtOnceAndIsOnTheDiskOnceTheWriterIsIdle)
{
    WriterGate gate(defaults());
    defaults().set("count", 5);
    defaults().set("name", std::string("Ola"));
    saveHistory(aList);
    EXPECT_EQ(defaults().integer("count"), 5);
    EXPECT_EQ(defaults().string("name"), "Ola");
    EXPECT_EQ(loadHistory(), aList);
    EXPECT_FALSE(std::filesystem::exists(fileOf("636f756e74"))) << "written while the writer was busy";

    gate.open();
    defaults().synchronize();
    platform::UserDefaults fresh(defaultsFolder());
    EXPECT_EQ(fresh.integer("count"), 5);
    EXPECT_EQ(fresh.string("name"), "Ola");
    auto stored = ObjectSavable(fresh).getObject<HistoryBaseModel>("history");
    ASSERT_TRUE(stored.hasValue());
    EXPECT_EQ(stored.value().history, aList);
}

TEST_F(BackgroundWriter, SetsOfAKeyCoalesceAndKeysAreWrittenInTheOrderOfTheirLatestSet)
{
    {
        WriterGate gate(defaults());
        setNoted("a", "a1");
        setNoted("b", "b1");
        setNoted("a", "a2");
        setNoted("a", "a3");
        defaults().set("c", std::string("gone"));
        defaults().removeObject("c");
        EXPECT_FALSE(defaults().object("c").has_value());
    }
    defaults().synchronize();
    EXPECT_EQ(written(), (std::vector<std::string> { "b1", "a3" }));
    restart();
    EXPECT_EQ(storedText("a"), "a3");
    EXPECT_EQ(storedText("b"), "b1");
    EXPECT_FALSE(defaults().object("c").has_value());
    EXPECT_FALSE(std::filesystem::exists(fileOf("63")));
}

// Every load shares the one list: after a save it is the saved list itself, after a start the first load's
// parse; a change of the value brings a new one.
TEST_F(BackgroundWriter, ReadsShareOneDecodedListUntilTheValueChanges)
{
    const ObjectSavable store(defaults());
    saveHistory(aList);
    auto first = store.getShared<HistoryBaseModel>("history");
    auto second = store.getShared<HistoryBaseModel>("history");
    ASSERT_TRUE(first.hasValue() && second.hasValue());
    EXPECT_EQ(first.value(), second.value()) << "parsed again";

    restart();
    const ObjectSavable reopened(defaults());
    auto parsed = reopened.getShared<HistoryBaseModel>("history");
    ASSERT_TRUE(parsed.hasValue());
    EXPECT_EQ(parsed.value()->history, aList);
    EXPECT_EQ(reopened.getShared<HistoryBaseModel>("history").value(), parsed.value());

    // A load copies the entries, never the pictures.
    auto loaded = loadHistory();
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->front().imgB64.data(), parsed.value()->history.front().imgB64.data());

    saveHistory({ aList.back() });
    auto changed = reopened.getShared<HistoryBaseModel>("history");
    ASSERT_TRUE(changed.hasValue());
    EXPECT_NE(changed.value(), parsed.value());
    EXPECT_EQ(changed.value()->history, std::vector<HistoryModel> { aList.back() });
}

// Reads from other threads while the first parse runs wait for it and share it.
TEST_F(BackgroundWriter, ReadsDuringTheFirstParseShareIt)
{
    saveHistory(aList);
    restart();
    std::vector<std::future<std::shared_ptr<const HistoryBaseModel>>> reads;
    for (int i = 0; i < 4; ++i)
        reads.push_back(std::async(std::launch::async,
            [this] { return ObjectSavable(defaults()).getShared<HistoryBaseModel>("history").value(); }));
    auto mine = ObjectSavable(defaults()).getShared<HistoryBaseModel>("history").value();
    for (auto& read : reads)
        EXPECT_EQ(read.get(), mine);
}

// The defaults going (the end of the process) write every value still waiting.
TEST_F(BackgroundWriter, NothingSetIsLostWhenTheDefaultsGo)
{
    const auto folder = defaultsFolder().parent_path() / "own";
    {
        platform::UserDefaults own(folder);
        for (int i = 0; i < 200; ++i)
            own.set("key" + std::to_string(i), i);
        EXPECT_EQ(ObjectSavable(own).setObject(HistoryBaseModel { aList }, "history"), std::nullopt);
    }
    platform::UserDefaults reopened(folder);
    for (int i = 0; i < 200; ++i)
        ASSERT_EQ(reopened.integer("key" + std::to_string(i)), i) << i;
    EXPECT_EQ(ObjectSavable(reopened).getObject<HistoryBaseModel>("history").value().history, aList);
}

} // namespace
