// Decoding a feed page of 1,000 videos into FeedBase against parsing the same bytes with simdjson's DOM
// parser alone; the figure that matters is the ratio printed at the end.
#include "data/FeedBase.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace {
// Builds a feed JSON of `count` video objects, each with an id of 7300000000000000000 + i and one
// of 50 repeating creators (i = 53 gives creator_3); a comma goes before every object but the
// first, and "]}" closes the array and the outer object.
std::string makeFeedPage(int count)
{
    std::string json = R"({"status":1,"maxCursor":1700000000000,"videos":[)";
    for (int i = 0; i < count; ++i) {
        std::string id = std::to_string(7300000000000000000LL + i);
        if (i)
            json += ",";
        json += R"({"id":")" + id + R"(","url":"https://www.tiktok.com/@creator_)" + std::to_string(i % 50) + "/video/"
            + id + R"(","imgUrl":"https://cdn.example.test/cover/)" + id
            + R"(.jpeg?x-expires=1700000000&x-signature=abcdefghijklmnop","noWMUrl":"https://cdn.example.test/play/)"
            + id + R"(.mp4?quality=normal","hdUrl":"https://cdn.example.test/play/)" + id
            + R"(.mp4?quality=hd","images":[],"username":"creator_)" + std::to_string(i % 50)
            + R"(","profilePicURL":"https://cdn.example.test/avatar/)" + std::to_string(i % 50) + R"(.jpeg"})";
    }
    return json + "]}";
}

// Built on the first call and then shared, so every benchmark and both median timings read the
// same bytes.
const std::string& page()
{
    static const std::string json = makeFeedPage(1000);
    return json;
}

void decodeFeed(benchmark::State& state)
{
    for (auto _ : state) {
        auto feed = JSONFieldReader::decodeBody<FeedBase>(page());
        // Keeps the decoded result observable so the decode cannot be optimised away.
        benchmark::DoNotOptimize(feed);
    }
    // Reports throughput as iterations times page length.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * page().size()));
}

void simdjsonParse(benchmark::State& state)
{
    // Declared outside the loop so the parser's buffers are reused and each iteration times only
    // the parse.
    simdjson::dom::parser parser;
    for (auto _ : state) {
        simdjson::dom::element root;
        auto error = parser.parse(page()).get(root);
        benchmark::DoNotOptimize(error);
        benchmark::DoNotOptimize(root);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * page().size()));
}

// Runs `work` 301 times; with an odd count, nth_element at index 150 puts the median in place
// without a full sort.
template <class F> double medianMicros(F work)
{
    std::vector<double> samples;
    for (int i = 0; i < 301; ++i) {
        auto start = std::chrono::steady_clock::now();
        work();
        samples.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    }
    std::nth_element(samples.begin(), samples.begin() + 150, samples.end());
    return samples[150];
}
} // namespace

BENCHMARK(decodeFeed);
BENCHMARK(simdjsonParse);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    // The ratio comes from this separate timing, not from the benchmark report: a 300 us decode
    // against a 100 us parse prints 3.00x.
    simdjson::dom::parser parser;
    double parse = medianMicros([&] {
        simdjson::dom::element root;
        auto error = parser.parse(page()).get(root);
        benchmark::DoNotOptimize(error);
    });
    double decode = medianMicros([] {
        auto feed = JSONFieldReader::decodeBody<FeedBase>(page());
        benchmark::DoNotOptimize(feed);
    });
    std::printf("feed page of 1000 videos (%zu bytes): simdjson DOM parse %.1f us, FeedBase decode %.1f us, "
                "ratio %.2fx\n",
        page().size(), parse, decode, decode / parse);
    benchmark::Shutdown();
}
