// Saving and loading a saved-posts history of 1,000 entries whose pictures are 10 KB JPEGs (about
// 13.7 KB of base64 text each), the way the detail screens and the history screen do it.
#include "data/HistoryBaseModel.h"
#include "data/LocalStorage.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/UserDefaults.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <stdexcept>

namespace {

constexpr int entryCount = 1000;
constexpr std::size_t pictureBytes = 10 * 1024;

std::string base64(const std::string& bytes)
{
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        unsigned chunk = static_cast<unsigned char>(bytes[i]) << 16;
        if (i + 1 < bytes.size())
            chunk |= static_cast<unsigned char>(bytes[i + 1]) << 8;
        if (i + 2 < bytes.size())
            chunk |= static_cast<unsigned char>(bytes[i + 2]);
        out.push_back(alphabet[(chunk >> 18) & 63]);
        out.push_back(alphabet[(chunk >> 12) & 63]);
        out.push_back(i + 1 < bytes.size() ? alphabet[(chunk >> 6) & 63] : '=');
        out.push_back(i + 2 < bytes.size() ? alphabet[chunk & 63] : '=');
    }
    return out;
}

std::vector<HistoryModel> makeHistory()
{
    std::mt19937 random(42);
    std::vector<HistoryModel> history;
    for (int i = 0; i < entryCount; ++i) {
        std::string picture(pictureBytes, '\0');
        for (auto& byte : picture)
            byte = static_cast<char>(random());
        auto id = std::to_string(7300000000000000000LL + i);
        history.push_back(
            { id, "user_" + std::to_string(i), "31.01.2024", "https://vm.example.test/p/" + id, base64(picture) });
    }
    return history;
}

// A scratch data folder for the whole run, removed at the end.
class ScratchDefaults {
public:
    ScratchDefaults()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "quorvi-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            throw std::runtime_error("no scratch folder");
        folder_ = pattern;
        platform::Settings::shared().set("dataDirectory", folder_.string());
        platform::UserDefaults::resetStandardUserDefaults(folder_ / "defaults");
    }
    ~ScratchDefaults()
    {
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }

private:
    std::filesystem::path folder_;
};

const std::vector<HistoryModel>& history()
{
    static const auto list = makeHistory();
    return list;
}

std::int64_t documentBytes()
{
    JSONTextWriter writer;
    HistoryBaseModel { history() }.encode(writer);
    return static_cast<std::int64_t>(writer.take().size());
}

// Encoding alone: the part of a save that is this code's own.
void BM_EncodeHistory(benchmark::State& state)
{
    for (auto _ : state) {
        JSONTextWriter writer;
        HistoryBaseModel { history() }.encode(writer);
        benchmark::DoNotOptimize(writer.take());
    }
    state.SetBytesProcessed(state.iterations() * documentBytes());
}

// A whole save: document, encoding and the user defaults' atomic, synced write.
void BM_SaveHistory(benchmark::State& state)
{
    ScratchDefaults scratch;
    for (auto _ : state)
        saveHistory(history());
    state.SetBytesProcessed(state.iterations() * documentBytes());
}

// A load as after a launch: the user defaults read the value from disk first.
void BM_LoadHistoryFromDisk(benchmark::State& state)
{
    ScratchDefaults scratch;
    saveHistory(history());
    for (auto _ : state) {
        platform::UserDefaults::standardUserDefaults().reloadFromDisk();
        auto loaded = loadHistory();
        if (!loaded || loaded->size() != entryCount)
            state.SkipWithError("the history did not load");
        benchmark::DoNotOptimize(loaded);
    }
    state.SetBytesProcessed(state.iterations() * documentBytes());
}

// A load within one run, where the user defaults already hold the value in memory.
void BM_LoadHistoryInMemory(benchmark::State& state)
{
    ScratchDefaults scratch;
    saveHistory(history());
    for (auto _ : state) {
        auto loaded = loadHistory();
        if (!loaded || loaded->size() != entryCount)
            state.SkipWithError("the history did not load");
        benchmark::DoNotOptimize(loaded);
    }
    state.SetBytesProcessed(state.iterations() * documentBytes());
}

} // namespace

BENCHMARK(BM_EncodeHistory)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveHistory)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadHistoryFromDisk)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadHistoryInMemory)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
