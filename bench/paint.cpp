// One frame of a screen full of rows with pictures, painted at device pixel ratio 2, against the same run's
// baseline of QPainter drawing just those pictures at those places; and one scroll frame (move by a row,
// lay out, paint) of a 10,000-row table against a 100-row one. Read the figures as ratios. The CPU time is
// counted twice: the main thread's (the benchmark's own column) and the whole process's, which adds the
// threads Qt scales pictures on; both are printed at the end with their ratio.
#include "platform/desktop/PhoneWindow.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/UIDriver.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UITableView.h"
#include "platform/ui/UIViewController.h"
#include "platform/ui/UIWindow.h"

#include <QApplication>
#include <QPainter>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <iomanip>
#include <iostream>
#include <map>
#include <string>

using namespace platform;

namespace {
// Device pixel ratio for every surface: the 375 by 812 layout is painted into a 750 by 1624 pixel
// image.
constexpr double ratio = 2;
// Row height of the table, and the step used both by the baseline's picture loop and by each
// scroll frame.
constexpr double rowHeight = 80;

// Reads the given clock and joins its two fields into seconds; for example, 3 s and 500,000,000 ns
// give 3.5.
double cpuSeconds(clockid_t clock)
{
    timespec now {};
    ::clock_gettime(clock, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// Wall time, the main thread's CPU and the whole process's CPU, in seconds since an arbitrary start.
struct Clocks {
    // Each member is read when a Clocks is constructed, so one object is a snapshot, and the
    // difference of two is the elapsed time on each clock.
    double wall = std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    double mainThread = cpuSeconds(CLOCK_THREAD_CPUTIME_ID);
    double process = cpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
};

// Per frame, in microseconds, from the last run of each benchmark.
struct FrameCost {
    double wall = 0;
    double mainThread = 0;
    double process = 0;
};

// A function-local static, so the map is built on first use. Its keys are the labels the
// benchmarks record under, and a later run with the same label overwrites the earlier one.
std::map<std::string, FrameCost>& frameCosts()
{
    static std::map<std::string, FrameCost> costs;
    return costs;
}

void recordFrames(benchmark::State& state, const std::string& name, const Clocks& start)
{
    const Clocks end;
    // At least one frame, so a run with zero iterations divides by one instead of zero.
    const double frames = static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
    // Converts seconds per frame into microseconds; for example, 0.5 s over 1000 iterations gives
    // 500 us.
    FrameCost cost { (end.wall - start.wall) / frames * 1e6, (end.mainThread - start.mainThread) / frames * 1e6,
        (end.process - start.process) / frames * 1e6 };
    frameCosts()[name] = cost;
    state.counters["main_cpu_us"] = cost.mainThread;
    state.counters["process_cpu_us"] = cost.process;
    // Reported as 0 when no main-thread CPU time was measured.
    state.counters["process_to_main"] = cost.mainThread > 0 ? cost.process / cost.mainThread : 0;
}

// A screen that serves as its own table's data source, with a fixed number of identical rows.
class RowsScreen : public UIViewController, public UITableViewDataSource {
public:
    explicit RowsScreen(std::size_t rows)
        : rows_(rows)
    {
    }
    std::shared_ptr<UITableView> table;
    // Same 120 by 120 size and the same colour values as the baseline's QImage, so both benchmarks
    // draw the same picture.
    std::shared_ptr<UIImage> picture = UIImage::filled(120, 120, 200, 60, 90);

    void viewDidLoad() override
    {
        table = std::make_shared<UITableView>();
        table->setFrame(view()->bounds());
        table->setRowHeight(rowHeight);
        table->registerClass<UITableViewCell>("row");
        table->setDataSource(sharedAs<UITableViewDataSource>());
        view()->addSubview(table);
    }
    std::size_t tableViewNumberOfRowsInSection(UITableView&, std::size_t) override { return rows_; }
    std::shared_ptr<UITableViewCell> tableViewCellForRowAtIndexPath(
        UITableView& tableView, const IndexPath& ip) override
    {
        auto cell = tableView.dequeueReusableCell("row", ip);
        // Only cells with fewer than three subviews get a picture view and a label. Reused cells
        // keep theirs, so the lines below find them as the last two subviews, and nothing may be
        // added after them.
        if (cell->subviews().size() < 3) {
            auto image = std::make_shared<UIImageView>();
            image->setFrame({ 16, 8, 64, 64 });
            image->setContentMode(UIViewContentMode::scaleAspectFill);
            image->setClipsToBounds(true);
            image->layer()->setCornerRadius(8);
            cell->addSubview(image);
            auto label = std::make_shared<UILabel>();
            label->setFrame({ 92, 20, 260, 40 });
            cell->addSubview(label);
        }
        // The picture view is the second-to-last subview and the label is the last.
        std::dynamic_pointer_cast<UIImageView>(cell->subviews()[cell->subviews().size() - 2])->setImage(picture);
        std::dynamic_pointer_cast<UILabel>(cell->subviews().back())->setText("Row " + std::to_string(ip.row));
        return cell;
    }

private:
    std::size_t rows_;
};

// One QApplication for the whole process, created on first call with the offscreen platform. The
// variable is set before construction so that it takes effect. argc and argv are static because
// QApplication keeps referring to them.
QApplication& application()
{
    static int argc = 1;
    static char name[] = "bench_paint";
    static char* argv[] = { name, nullptr };
    static QApplication* app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QApplication(argc, argv);
    }();
    return *app;
}

// Members are initialised in declaration order, and the driver is built from the screen and the
// window from the driver, so this order must stay.
struct Scene {
    explicit Scene(std::size_t rows)
        : screen(std::make_shared<RowsScreen>(rows))
        , driver(UIDriver::showing(screen))
        , window(driver.window())
    {
    }
    std::shared_ptr<RowsScreen> screen;
    UIDriver driver;
    PhoneWindow window;
};

QImage surface()
{
    return QImage(static_cast<int>(375 * ratio), static_cast<int>(812 * ratio), QImage::Format_ARGB32_Premultiplied);
}

void BM_PicturesOnly(benchmark::State& state)
{
    application();
    RunLoop::setMain(RunLoop::create(RunLoop::ClockMode::manual));
    // The scene is built but never painted here. Only the bare QPainter drawing below is timed.
    Scene scene(100);
    QImage picture = QImage(120, 120, QImage::Format_ARGB32_Premultiplied);
    picture.fill(QColor(200, 60, 90));
    QImage target = surface();
    target.setDevicePixelRatio(ratio);
    const Clocks start;
    for (auto _ : state) {
        QPainter painter(&target);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.setRenderHint(QPainter::Antialiasing);
        // Covers every row whose top is above 812: rows 0 to 10, which makes 11 pictures, at the
        // image view's frame in each row.
        for (int row = 0; row * rowHeight < 812; ++row)
            painter.drawImage(QRectF(16, row * rowHeight + 8, 64, 64), picture);
        painter.end();
        // Keeps the painted pixels observable, so the drawing is not optimised away.
        benchmark::DoNotOptimize(target.constBits());
    }
    recordFrames(state, "pictures only", start);
}
BENCHMARK(BM_PicturesOnly)->Unit(benchmark::kMicrosecond);

void BM_PaintRowsFrame(benchmark::State& state)
{
    application();
    RunLoop::setMain(RunLoop::create(RunLoop::ClockMode::manual));
    Scene scene(100);
    QImage target = surface();
    target.setDevicePixelRatio(ratio);
    const Clocks start;
    for (auto _ : state) {
        QPainter painter(&target);
        // Paints the whole window, including the table and every visible cell, through a fresh
        // painter on the same target each frame.
        scene.window.paintSurface(painter);
        painter.end();
        benchmark::DoNotOptimize(target.constBits());
    }
    recordFrames(state, "rows frame", start);
}
BENCHMARK(BM_PaintRowsFrame)->Unit(benchmark::kMicrosecond);

void BM_ScrollFrame(benchmark::State& state)
{
    application();
    RunLoop::setMain(RunLoop::create(RunLoop::ClockMode::manual));
    Scene scene(static_cast<std::size_t>(state.range(0)));
    auto table = scene.screen->table;
    QImage target = surface();
    target.setDevicePixelRatio(ratio);
    double y = 0;
    // Read once before timing, and used as the limit for the wrap below.
    const double max = table->maximumContentOffset().y;
    const Clocks start;
    for (auto _ : state) {
        // The offset steps 0, 80, 160 and so on. When the next step would pass the maximum, it
        // returns to 0, so each frame moves by one row or jumps back to the top.
        y = y + rowHeight > max ? 0 : y + rowHeight;
        table->setContentOffset({ 0, y });
        QPainter painter(&target);
        scene.window.paintSurface(painter);
        painter.end();
        benchmark::DoNotOptimize(target.constBits());
    }
    // The label carries the row count so that printRatio can find the 100-row and 10,000-row
    // results.
    recordFrames(state, "scroll frame " + std::to_string(state.range(0)) + " rows", start);
}
BENCHMARK(BM_ScrollFrame)->Arg(100)->Arg(10000)->Unit(benchmark::kMicrosecond);
void printRatio(const std::string& what, const std::string& subject, const std::string& baseline)
{
    auto& costs = frameCosts();
    // Prints nothing when either label was not recorded, for example when a benchmark filter
    // skipped one of them.
    if (!costs.count(subject) || !costs.count(baseline))
        return;
    // Both keys were checked above, so these lookups never insert an entry.
    const FrameCost& a = costs[subject];
    const FrameCost& b = costs[baseline];
    std::cout << what << ": wall " << a.wall / b.wall << "x, main-thread CPU " << a.mainThread / b.mainThread
              << "x, whole-process CPU " << a.process / b.process << "x" << std::endl;
}
} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    // Stops with status 1 on any command-line argument that the benchmark library did not consume.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::cout << std::fixed;
    // The map yields its labels in alphabetical order. Microseconds are printed with no decimals
    // and the process-to-main ratio with two.
    for (const auto& [name, cost] : frameCosts())
        std::cout << std::setprecision(0) << name << ": " << cost.wall << " us wall, " << cost.mainThread
                  << " us main-thread CPU, " << cost.process << " us whole-process CPU (" << std::setprecision(2)
                  << cost.process / cost.mainThread << "x the main thread's)" << std::endl;
    printRatio("rows frame / pictures only", "rows frame", "pictures only");
    printRatio("scroll frame, 10000 / 100 rows", "scroll frame 10000 rows", "scroll frame 100 rows");
    return 0;
}
