// The saved-posts history at scale: 1,000 and 10,000 entries whose pictures are 10 KB JPEGs (about
// 13.7 KB of base64 text each), kept as the one JSON document the app stores. Each figure is timed in every
// iteration beside a baseline timed in the same iteration, and printed as the ratio of their medians:
// - "scan_ms", the baseline of the main thread's figures: one pass over the stored document's bytes (the file
//   mapped afresh with its pages read in, and each quote found with memchr), the least that a load touching
//   the whole document pays;
// - "write_fsync_ms", the baseline of the writer's figure: the same bytes written to a new file and synced,
//   the least that a writer of the document pays.
// BM_AddOnePost is what a detail screen does at each save: load the list, drop the post's older entry, put
// the new one at the head, save the list. With first_of_run=0 it is every add after the first one of a run:
// the History tab reads the list between two saves as it does at each appearance ("tab_read_ms"), and the
// list saved before is still in memory. With first_of_run=1 it is the first add of a run: the defaults let go
// of everything they held, so its load ("load_part_ms") reads and parses the stored document. "add_ms" is
// what the main thread spends on the add ("add_per_scan"); the user defaults' writer then puts the document
// on the disk in the background ("persist_ms", until it is idle; "persist_per_write_fsync"). Peak memory is
// the process's high-water mark of resident memory (VmHWM), reset once the list is stored so each run
// reports its own, also as a multiple of the document's size.
// BM_LoadHistory is one load of the list as the History tab makes it at an appearance ("load_ms",
// "load_per_scan"): with first_of_run=1 the defaults let go of the list before each load, so every load
// parses the stored document (the first appearance of a run); with first_of_run=0 every load shares the list
// parsed before (each later appearance). Its peak memory is the high-water mark of resident memory over the
// loads alone (reset before each one), as a multiple of the document's size ("peak_per_document").
#include "data/HistoryBaseModel.h"
#include "data/LocalStorage.h"
#include "platform/foundation/FreedMemory.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/UserDefaults.h"

#include "bench/support/BenchSupport.h"
#include "bench/support/MappedFile.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <stdexcept>
#include <unistd.h>

namespace {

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

HistoryModel makeEntry(std::mt19937& random, long long number)
{
    std::string picture(pictureBytes, '\0');
    for (auto& byte : picture)
        byte = static_cast<char>(random());
    auto id = std::to_string(7300000000000000000LL + number);
    return { id, "user_" + std::to_string(number), "31.01.2024", "https://vm.example.test/p/" + id, base64(picture) };
}

std::vector<HistoryModel> makeHistory(int entries)
{
    std::mt19937 random(42);
    std::vector<HistoryModel> history;
    history.reserve(static_cast<std::size_t>(entries));
    for (int i = 0; i < entries; ++i)
        history.push_back(makeEntry(random, i));
    return history;
}

// A scratch data folder for one benchmark, removed at its end.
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
    const std::filesystem::path& folder() const { return folder_; }

private:
    std::filesystem::path folder_;
};

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// The stored document's JSON text, as the app wrote it (its file mapped: no copy of it is made). The
// document starts after the byte that tells the value's kind.
std::unique_ptr<MappedFile> storedDocument()
{
    auto bytes = MappedFile::map(platform::UserDefaults::standardUserDefaults().fileFor("history"), 1);
    if (!bytes)
        throw std::runtime_error("the history was not stored");
    return bytes;
}

// The main thread's baseline: one pass over the stored document's bytes (its file mapped afresh), finding
// each quote as a parser must at least do.
double scanStoredBytes()
{
    const auto start = Clock::now();
    const auto document = storedDocument();
    const auto* at = reinterpret_cast<const char*>(document->data());
    const auto* end = at + document->size();
    std::size_t quotes = 0;
    while ((at = static_cast<const char*>(std::memchr(at, '"', static_cast<std::size_t>(end - at))))) {
        ++quotes;
        ++at;
    }
    const double took = secondsSince(start);
    benchmark::DoNotOptimize(quotes);
    return took;
}

// The writer's baseline: the same bytes written to a new file and synced.
double writeWithFsync(const std::filesystem::path& path, std::string_view bytes)
{
    const auto start = Clock::now();
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    for (std::size_t done = 0; fd >= 0 && done < bytes.size();) {
        ssize_t written = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (written <= 0)
            throw std::runtime_error("cannot write the document");
        done += static_cast<std::size_t>(written);
    }
    if (fd < 0 || ::fsync(fd) != 0 || ::close(fd) != 0)
        throw std::runtime_error("cannot write the document");
    return secondsSince(start);
}

// What a detail screen does when the user saves a post; the time of its load goes to `loading`.
void addOnePost(const HistoryModel& entry, double& loading)
{
    const auto start = Clock::now();
    auto history = loadHistory().value_or(std::vector<HistoryModel> {});
    loading = secondsSince(start);
    std::erase_if(history, [&](const HistoryModel& old) { return old.id == entry.id; });
    history.insert(history.begin(), entry);
    saveHistory(std::move(history));
}

// Starts the high-water mark of resident memory again from what is resident now.
void resetPeakMemory()
{
    std::ofstream clearRefs("/proc/self/clear_refs");
    clearRefs << "5";
}

void BM_AddOnePost(benchmark::State& state)
{
    const int entries = static_cast<int>(state.range(0));
    const bool firstOfRun = state.range(1) != 0;
    ScratchDefaults scratch;
    saveHistory(makeHistory(entries));
    platform::UserDefaults::standardUserDefaults().synchronize();
    resetPeakMemory();
    std::mt19937 random(7);
    std::vector<double> added, scanned, written, loaded, tabReads, persisted;
    std::size_t documentBytes = 0;
    long long next = entries;
    for (auto _ : state) {
        scanned.push_back(scanStoredBytes());
        {
            // Let go of before the post is added.
            const auto document = storedDocument();
            documentBytes = document->size();
            written.push_back(writeWithFsync(scratch.folder() / "plain-copy.json",
                { reinterpret_cast<const char*>(document->data()), document->size() }));
        }
        const HistoryModel entry = makeEntry(random, next++);
        if (firstOfRun) {
            // As a new run finds it: nothing kept, and the memory of the list dropped is the system's again.
            platform::UserDefaults::standardUserDefaults().reloadFromDisk();
            platform::returnFreedMemory();
        }
        const auto start = Clock::now();
        if (!firstOfRun) {
            // The History tab appears between two saves and reads the list.
            auto shown = loadHistory();
            tabReads.push_back(secondsSince(start));
            benchmark::DoNotOptimize(shown);
        }
        double loading = 0;
        addOnePost(entry, loading);
        added.push_back(secondsSince(start));
        loaded.push_back(loading);
        state.SetIterationTime(added.back());
        const auto persisting = Clock::now();
        platform::UserDefaults::standardUserDefaults().synchronize();
        persisted.push_back(secondsSince(persisting));
    }
    if (loadHistory().value_or(std::vector<HistoryModel> {}).size() != static_cast<std::size_t>(next))
        state.SkipWithError("posts were lost");
    const double peakBytes = static_cast<double>(procStatusKiB("VmHWM")) * 1024;
    const double scanMedian = median(scanned), writtenMedian = median(written);
    state.counters["add_ms"] = median(added) * 1000;
    state.counters["add_per_scan"] = median(added) / scanMedian;
    state.counters["load_part_ms"] = median(loaded) * 1000;
    state.counters["load_part_per_scan"] = median(loaded) / scanMedian;
    if (!tabReads.empty()) {
        state.counters["tab_read_ms"] = median(tabReads) * 1000;
        state.counters["tab_read_per_scan"] = median(tabReads) / scanMedian;
    }
    state.counters["scan_ms"] = scanMedian * 1000;
    state.counters["persist_ms"] = median(persisted) * 1000;
    state.counters["persist_per_write_fsync"] = median(persisted) / writtenMedian;
    state.counters["write_fsync_ms"] = writtenMedian * 1000;
    state.counters["document_MB"] = static_cast<double>(documentBytes) / 1e6;
    state.counters["peak_MB"] = peakBytes / 1e6;
    state.counters["peak_per_document"] = peakBytes / static_cast<double>(documentBytes);
}

// A load as the History tab makes it at an appearance.
void BM_LoadHistory(benchmark::State& state)
{
    const int entries = static_cast<int>(state.range(0));
    const bool firstOfRun = state.range(1) != 0;
    ScratchDefaults scratch;
    saveHistory(makeHistory(entries));
    auto& defaults = platform::UserDefaults::standardUserDefaults();
    // As a new run finds it: on the disk, nothing of it in memory (the memory of the list made here is the
    // system's again). A later appearance shares the list that the first load parsed.
    defaults.reloadFromDisk();
    platform::returnFreedMemory();
    if (!firstOfRun)
        (void)loadHistory();
    const auto documentBytes = static_cast<double>(storedDocument()->size());
    std::vector<double> loads, scanned;
    double peakBytes = 0;
    for (auto _ : state) {
        scanned.push_back(scanStoredBytes());
        if (firstOfRun) {
            defaults.reloadFromDisk();
            platform::returnFreedMemory();
        }
        resetPeakMemory();
        const auto start = Clock::now();
        const auto loaded = loadHistory();
        loads.push_back(secondsSince(start));
        peakBytes = std::max(peakBytes, static_cast<double>(procStatusKiB("VmHWM")) * 1024);
        state.SetIterationTime(loads.back());
        if (!loaded || loaded->size() != static_cast<std::size_t>(entries)) {
            state.SkipWithError("the history did not load");
            break;
        }
    }
    state.counters["load_ms"] = median(loads) * 1000;
    state.counters["scan_ms"] = median(scanned) * 1000;
    state.counters["load_per_scan"] = median(loads) / median(scanned);
    state.counters["document_MB"] = documentBytes / 1e6;
    state.counters["peak_MB"] = peakBytes / 1e6;
    state.counters["peak_per_document"] = peakBytes / documentBytes;
}

} // namespace

BENCHMARK(BM_AddOnePost)
    ->ArgNames({ "entries", "first_of_run" })
    ->ArgsProduct({ { 1000, 10000 }, { 0, 1 } })
    ->Iterations(7)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadHistory)
    ->ArgNames({ "entries", "first_of_run" })
    ->ArgsProduct({ { 1000, 10000 }, { 0, 1 } })
    ->Iterations(7)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
