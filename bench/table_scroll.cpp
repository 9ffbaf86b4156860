// Scrolling a table of 80-point rows from top to bottom, one screen (812 points) per step. The figures
// that matter: cells created stay at the visible rows plus a small reuse pool, and the time per step does
// not grow with the row count (the ratio of 10,000 rows to 1,000 rows printed at the end stays near 1).
#include "platform/foundation/RunLoop.h"
#include "platform/ui/UITableView.h"
#include "platform/ui/UIWindow.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

using namespace platform;

namespace {

class Rows : public UITableViewDataSource, public UITableViewDelegate {
public:
    explicit Rows(std::size_t count)
        : count(count)
    {
    }
    std::size_t count;
    std::size_t tableViewNumberOfRowsInSection(UITableView&, std::size_t) override { return count; }
    std::shared_ptr<UITableViewCell> tableViewCellForRowAtIndexPath(UITableView& table, const IndexPath& ip) override
    {
        auto cell = table.dequeueReusableCell("cell", ip);
        cell->setTag(static_cast<int>(ip.row));
        return cell;
    }
    std::optional<double> tableViewHeightForRowAtIndexPath(UITableView&, const IndexPath&) override { return 80.0; }
};

struct Screen {
    std::shared_ptr<UIWindow> window = std::make_shared<UIWindow>(CGRect { 0, 0, 375, 812 });
    std::shared_ptr<UITableView> table = std::make_shared<UITableView>();
    std::shared_ptr<Rows> rows;

    explicit Screen(std::size_t count)
        : rows(std::make_shared<Rows>(count))
    {
        table->setFrame({ 0, 0, 375, 812 });
        table->registerClass<UITableViewCell>("cell");
        table->setDataSource(rows);
        table->setDelegate(rows);
        window->addSubview(table);
        window->layoutIfNeeded();
    }
    // One step down; back to the top once the bottom is reached.
    void step()
    {
        double y = table->contentOffset().y;
        double max = table->maximumContentOffset().y;
        table->setContentOffset({ 0, y >= max ? 0 : std::min(max, y + 812) });
    }
};

void scrollOneScreen(benchmark::State& state)
{
    auto loop = RunLoop::create(RunLoop::ClockMode::manual);
    RunLoop::setMain(loop);
    Screen screen(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        screen.step();
        benchmark::DoNotOptimize(screen.table->visibleCells().size());
    }
    state.counters["cellsCreated"] = static_cast<double>(screen.table->cellsCreated());
    state.counters["visibleRows"] = static_cast<double>(screen.table->visibleCells().size());
}

// Median time of one step over a full top-to-bottom pass, and the cells made on the way.
std::pair<double, std::size_t> pass(std::size_t rows)
{
    Screen screen(rows);
    std::vector<double> samples;
    const std::size_t steps = rows * 80 / 812;
    for (std::size_t i = 0; i < steps; ++i) {
        auto start = std::chrono::steady_clock::now();
        screen.step();
        samples.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    }
    std::nth_element(samples.begin(), samples.begin() + static_cast<std::ptrdiff_t>(samples.size() / 2), samples.end());
    return { samples[samples.size() / 2], screen.table->cellsCreated() };
}

} // namespace

BENCHMARK(scrollOneScreen)->Arg(1000)->Arg(10000);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    auto loop = RunLoop::create(RunLoop::ClockMode::manual);
    RunLoop::setMain(loop);
    pass(1000); // warm up
    auto [small, smallCells] = pass(1000);
    auto [large, largeCells] = pass(10000);
    std::printf("one-screen scroll step: 1,000 rows %.2f us (%zu cells made), 10,000 rows %.2f us (%zu cells made), "
                "ratio %.2fx\n",
        small, smallCells, large, largeCells, large / small);
    benchmark::Shutdown();
}
