// Live-view pages composed at 25 pages per second on a full-screen 1920 x 1080 window (offscreen platform)
// with a half-size renderer: a dense page of 36 cells of 320 x 180 fed 704 x 480 YUY2 pictures, and a
// high-resolution page of 16 cells of 480 x 270 fed 1920 x 1080 pictures. Each cell is fed 25 times per second
// by its own thread as the SDK's callback threads do, each with a two-line overlay text, cell 0 selected; the
// GUI thread repaints what is presented. Reports the CPU time of all threads per composed page and, measured
// in the same run as the reference, the bare libswscale conversions that page needs at the cell size (YUYV422
// to RGB32, SWS_POINT, one cached context, one thread); the headline is the ratio of the two. Also the share
// of one core that 25 pages per second take and the 99th percentile of the time from an update to the
// repaint of its cell.
// A live wall: the renderer does not keep the whole pictures (new ones keep coming), so each is converted
// straight for its cell, as the client's live view does.
// The cells are drawn one pixel narrower and lower than their rectangles (319 x 179, 479 x 269); the bare
// conversions at that size are measured too: libswscale converts an odd width through its full-chroma path
// at more than twice the cost.
// Run: bin/render_page_bench (targets: each page at most 1.5x its reference, 99th percentile at most 40 ms).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QEventLoop>
#include <QFile>
#include <QPaintEvent>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <iterator>
#include <mutex>
#include <thread>
#include <vector>

extern "C" {
#include <libswscale/swscale.h>
}

#include "CpuTime.h"
#include "render/D3DRender.h"

namespace {

using benchcpu::processCpuSeconds;
using benchcpu::threadCpuSeconds;

using Clock = std::chrono::steady_clock;

constexpr int kScreenWidth = 1920;
constexpr int kScreenHeight = 1080;
constexpr int kMaxCells = 36;
constexpr auto kFramePeriod = std::chrono::milliseconds(40);
constexpr auto kWarmUp = std::chrono::milliseconds(2000);
constexpr auto kWindow = std::chrono::milliseconds(10000);

struct Page {
    const char* name;
    int columns;
    int pictureWidth;
    int pictureHeight;

    int cells() const { return columns * columns; }
    int cellWidth() const { return kScreenWidth / columns; }
    int cellHeight() const { return kScreenHeight / columns; }
    QRect cellRect(int cell) const {
        return QRect((cell % columns) * cellWidth(), (cell / columns) * cellHeight(), cellWidth(), cellHeight());
    }
};

constexpr Page kPages[] = {{"36 cells of 704x480", 6, 704, 480}, {"16 cells of 1920x1080", 4, 1920, 1080}};

struct Figures {
    double bareAtCellSize = 0;
    double bareAtDrawnSize = 0;
    double page = 0;
    double p99 = 0;
};

Figures figures[std::size(kPages)];

// A moving pattern of its own per cell, so no two pictures are alike.
std::vector<uint8_t> makePicture(const Page& page, int cell) {
    std::vector<uint8_t> picture(size_t(page.pictureWidth) * page.pictureHeight * 2);
    for (int y = 0; y < page.pictureHeight; ++y) {
        for (int x = 0; x < page.pictureWidth; x += 2) {
            uint8_t* pair = &picture[(size_t(y) * page.pictureWidth + x) * 2];
            pair[0] = uint8_t(16 + (x + y + cell * 7) % 220);
            pair[1] = uint8_t(64 + (y + cell * 11) % 128);
            pair[2] = uint8_t(16 + (x + 1 + y + cell * 7) % 220);
            pair[3] = uint8_t(64 + (x / 2 + cell * 13) % 128);
        }
    }
    return picture;
}

// The reference: the page's conversions with one cached context, on one thread, to cells of the size (the
// cell size, or with drawnSize the one pixel narrower and lower size the cells are drawn at).
void BareConversions(benchmark::State& state) {
    const Page& page = kPages[state.range(0)];
    const bool drawnSize = state.range(1) != 0;
    const int width = page.cellWidth() - (drawnSize ? 1 : 0);
    const int height = page.cellHeight() - (drawnSize ? 1 : 0);
    std::vector<std::vector<uint8_t>> pictures;
    for (int cell = 0; cell < page.cells(); ++cell) {
        pictures.push_back(makePicture(page, cell));
    }
    std::vector<uint8_t> screen(size_t(kScreenWidth) * kScreenHeight * 4);
    SwsContext* context = sws_getContext(page.pictureWidth, page.pictureHeight, AV_PIX_FMT_YUYV422, width, height,
                                         AV_PIX_FMT_RGB32, SWS_POINT, nullptr, nullptr, nullptr);
    const int* bt601 = sws_getCoefficients(SWS_CS_ITU601);
    sws_setColorspaceDetails(context, bt601, 0, bt601, 0, 0, 1 << 16, 1 << 16);
    long pages = 0;
    const double start = threadCpuSeconds();
    for (auto _ : state) {
        for (int cell = 0; cell < page.cells(); ++cell) {
            const QRect rect = page.cellRect(cell);
            const uint8_t* source[] = {pictures[size_t(cell)].data()};
            const int sourceStride[] = {page.pictureWidth * 2};
            uint8_t* target[] = {screen.data() + (size_t(rect.top()) * kScreenWidth + size_t(rect.left())) * 4};
            const int targetStride[] = {kScreenWidth * 4};
            sws_scale(context, source, sourceStride, 0, page.pictureHeight, target, targetStride);
        }
        benchmark::DoNotOptimize(screen.data());
        ++pages;
    }
    const double cpuPerPage = (threadCpuSeconds() - start) / double(pages);
    Figures& figure = figures[state.range(0)];
    (drawnSize ? figure.bareAtDrawnSize : figure.bareAtCellSize) = cpuPerPage;
    sws_freeContext(context);
    state.SetLabel(page.name);
    state.counters["cpu_ms_per_page"] = cpuPerPage * 1e3;
}

// Notes the first repaint of each cell after an update.
class RepaintWatch : public QObject {
public:
    explicit RepaintWatch(const Page& page) : page_(page) {}

    void updated(int cell) {
        int64_t expected = 0;
        pending_[cell].compare_exchange_strong(expected, now());
    }

    std::vector<double> takeLatencies() {
        const std::lock_guard<std::mutex> guard(mutex_);
        return std::move(latencies_);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::Paint) {
            return false;
        }
        const QRegion region = static_cast<QPaintEvent*>(event)->region();
        const int64_t paintTime = now();
        const std::lock_guard<std::mutex> guard(mutex_);
        for (int cell = 0; cell < page_.cells(); ++cell) {
            if (region.intersects(page_.cellRect(cell))) {
                const int64_t since = pending_[cell].exchange(0);
                if (since != 0) {
                    latencies_.push_back(double(paintTime - since) / 1e6);
                }
            }
        }
        return false;
    }

private:
    static int64_t now() {
        return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
    }

    const Page& page_;
    std::atomic<int64_t> pending_[kMaxCells] = {};
    std::mutex mutex_;
    std::vector<double> latencies_;
};

void RendererPage(benchmark::State& state) {
    const Page& page = kPages[state.range(0)];
    Figures& figure = figures[state.range(0)];
    for (auto _ : state) {
        QWidget window;
        window.setGeometry(0, 0, kScreenWidth, kScreenHeight);
        window.showFullScreen();
        D3DRender renderer(&window, page.cells(), true, false);
        renderer.setKeepsWholePictures(false);
        RepaintWatch watch(page);
        // The window's canvas paints what is presented.
        QWidget* canvas = window.findChild<QWidget*>(QStringLiteral("D3DWindowCanvas"));
        if (canvas == nullptr) {
            state.SkipWithError("no canvas");
            return;
        }
        canvas->installEventFilter(&watch);

        std::atomic<bool> measuring{false};
        std::atomic<bool> stop{false};
        std::atomic<long> updates{0};
        std::vector<std::thread> threads;
        for (int cell = 0; cell < page.cells(); ++cell) {
            threads.emplace_back([&, cell] {
                const std::vector<uint8_t> picture = makePicture(page, cell);
                const QString text = QStringLiteral("CAM %1\nCamera %1 entrance").arg(cell + 1, 2, 10, QLatin1Char('0'));
                auto next = Clock::now() + std::chrono::milliseconds(cell);
                while (!stop) {
                    std::this_thread::sleep_until(next);
                    // A late thread does not catch up with a burst: a stream keeps its pace.
                    next = std::max(next + kFramePeriod, Clock::now());
                    watch.updated(cell);
                    renderer.update(picture.data(), page.pictureWidth, page.pictureHeight, page.cellRect(cell),
                                    cell == 0, text, cell);
                    if (measuring) {
                        ++updates;
                    }
                }
            });
        }
        // The GUI thread sleeps between events, as the client's does.
        const auto runFor = [](std::chrono::milliseconds period) {
            QEventLoop loop;
            QTimer::singleShot(period, &loop, &QEventLoop::quit);
            loop.exec();
        };
        runFor(kWarmUp);
        watch.takeLatencies();
        const double cpuStart = processCpuSeconds();
        measuring = true;
        runFor(kWindow);
        measuring = false;
        const double cpu = processCpuSeconds() - cpuStart;
        stop = true;
        for (std::thread& thread : threads) {
            thread.join();
        }
        std::vector<double> latencies = watch.takeLatencies();
        canvas->removeEventFilter(&watch);

        const double pages = double(updates.load()) / page.cells();
        figure.page = cpu / pages;
        std::sort(latencies.begin(), latencies.end());
        figure.p99 = latencies.empty() ? -1 : latencies[std::min(latencies.size() - 1, latencies.size() * 99 / 100)];
        state.SetLabel(page.name);
        state.counters["pages_per_s"] = pages / std::chrono::duration<double>(kWindow).count();
        state.counters["cpu_ms_per_page"] = figure.page * 1e3;
        state.counters["ratio_to_bare"] = figure.bareAtCellSize > 0 ? figure.page / figure.bareAtCellSize : -1;
        state.counters["ratio_to_bare_drawn_size"] =
            figure.bareAtDrawnSize > 0 ? figure.page / figure.bareAtDrawnSize : -1;
        state.counters["core_share_25fps"] = figure.page * 25.0;
        state.counters["repaint_p99_ms"] = figure.p99;
        state.counters["repaints_seen"] = double(latencies.size());
    }
}

// The headline: each page's cost against the bare conversions at its cell size.
void printHeadline() {
    std::printf("\nPage cost against the bare conversions at the cell size (target at most 1.5):\n");
    for (size_t index = 0; index < std::size(kPages); ++index) {
        const Figures& figure = figures[index];
        if (figure.page <= 0 || figure.bareAtCellSize <= 0) {
            continue;
        }
        std::printf("  %-22s %6.2f ms per page, bare %5.2f ms: ratio %.2f; %.2f of a core at 25 pages/s; "
                    "repaint p99 %.1f ms\n",
                    kPages[index].name, figure.page * 1e3, figure.bareAtCellSize * 1e3,
                    figure.page / figure.bareAtCellSize, figure.page * 25.0, figure.p99);
    }
}

BENCHMARK(BareConversions)
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->ArgNames({"page", "drawn_size"})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(3.0);
BENCHMARK(RendererPage)->DenseRange(0, 1)->ArgName("page")->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    // A 1920 x 1080 offscreen screen, so the page is full-screen and the half-size cells are 960 x 540.
    QTemporaryDir folder;
    const QString config = folder.filePath(QStringLiteral("screen.json"));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly)) {
        return 1;
    }
    file.write(R"({"screens": [{"name": "Page", "x": 0, "y": 0, "width": 1920, "height": 1080,
                   "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
    file.close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.toLocal8Bit());
    qputenv("XDG_RUNTIME_DIR", folder.path().toLocal8Bit());
    QApplication application(argc, argv);
    ::benchmark::Initialize(&argc, argv);
    ::benchmark::RunSpecifiedBenchmarks();
    ::benchmark::Shutdown();
    printHeadline();
    return 0;
}
