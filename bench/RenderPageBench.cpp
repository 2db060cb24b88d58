// A 36-cell live-view page composed at 25 pages per second: a full-screen 1920 x 1080 window (offscreen
// platform) with a half-size renderer, 36 cells of 320 x 180, each fed a 704 x 480 YUY2 picture 25 times per
// second by its own thread as the SDK's callback threads do, each with a two-line overlay text, cell 0
// selected; the GUI thread repaints what is presented. Reports the CPU time of all threads per composed page
// and, measured in the same run as the reference, the bare libswscale conversions that page needs (36 times
// YUYV422 704 x 480 to RGB32 320 x 180, SWS_POINT). Also the share of one core that 25 pages per second take
// and the 99th percentile of the time from an update to the repaint of its cell.
// The cells are drawn one pixel narrower and lower (319 x 179), and libswscale converts an odd width through
// its full-chroma path at about twice the cost: the bare conversions at that size are measured too, as the
// floor of what the page can cost.
// Run: bin/render_page_bench (targets: renderer at most 2x the reference, 99th percentile at most 40 ms).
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

constexpr int kCells = 36;
constexpr int kColumns = 6;
constexpr int kScreenWidth = 1920;
constexpr int kScreenHeight = 1080;
constexpr int kCellWidth = kScreenWidth / kColumns;
constexpr int kCellHeight = kScreenHeight / kColumns;
constexpr int kPictureWidth = 704;
constexpr int kPictureHeight = 480;
constexpr auto kFramePeriod = std::chrono::milliseconds(40);
constexpr auto kWarmUp = std::chrono::milliseconds(2000);
constexpr auto kWindow = std::chrono::milliseconds(10000);

double referenceCpuPerPage = 0;
double drawnSizeCpuPerPage = 0;

QRect cellRect(int cell) {
    return QRect((cell % kColumns) * kCellWidth, (cell / kColumns) * kCellHeight, kCellWidth, kCellHeight);
}

// A moving pattern of its own per cell, so no two pictures are alike.
std::vector<uint8_t> makePicture(int cell) {
    std::vector<uint8_t> picture(size_t(kPictureWidth) * kPictureHeight * 2);
    for (int y = 0; y < kPictureHeight; ++y) {
        for (int x = 0; x < kPictureWidth; x += 2) {
            uint8_t* pair = &picture[(size_t(y) * kPictureWidth + x) * 2];
            pair[0] = uint8_t(16 + (x + y + cell * 7) % 220);
            pair[1] = uint8_t(64 + (y + cell * 11) % 128);
            pair[2] = uint8_t(16 + (x + 1 + y + cell * 7) % 220);
            pair[3] = uint8_t(64 + (x / 2 + cell * 13) % 128);
        }
    }
    return picture;
}

// The reference: the page's 36 conversions with one cached context, on one thread, to cells of the size.
void BareConversions(benchmark::State& state) {
    const int width = int(state.range(0));
    const int height = int(state.range(1));
    std::vector<std::vector<uint8_t>> pictures;
    for (int cell = 0; cell < kCells; ++cell) {
        pictures.push_back(makePicture(cell));
    }
    std::vector<uint8_t> page(size_t(kScreenWidth) * kScreenHeight * 4);
    SwsContext* context = sws_getContext(kPictureWidth, kPictureHeight, AV_PIX_FMT_YUYV422, width, height,
                                         AV_PIX_FMT_RGB32, SWS_POINT, nullptr, nullptr, nullptr);
    const int* bt601 = sws_getCoefficients(SWS_CS_ITU601);
    sws_setColorspaceDetails(context, bt601, 0, bt601, 0, 0, 1 << 16, 1 << 16);
    long pages = 0;
    const double start = threadCpuSeconds();
    for (auto _ : state) {
        for (int cell = 0; cell < kCells; ++cell) {
            const QRect rect = cellRect(cell);
            const uint8_t* source[] = {pictures[size_t(cell)].data()};
            const int sourceStride[] = {kPictureWidth * 2};
            uint8_t* target[] = {page.data() + (size_t(rect.top()) * kScreenWidth + size_t(rect.left())) * 4};
            const int targetStride[] = {kScreenWidth * 4};
            sws_scale(context, source, sourceStride, 0, kPictureHeight, target, targetStride);
        }
        benchmark::DoNotOptimize(page.data());
        ++pages;
    }
    const double cpuPerPage = (threadCpuSeconds() - start) / double(pages);
    (width == kCellWidth ? referenceCpuPerPage : drawnSizeCpuPerPage) = cpuPerPage;
    sws_freeContext(context);
    state.counters["cpu_ms_per_page"] = cpuPerPage * 1e3;
}

// Notes the first repaint of each cell after an update.
class RepaintWatch : public QObject {
public:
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
        for (int cell = 0; cell < kCells; ++cell) {
            if (region.intersects(cellRect(cell))) {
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

    std::atomic<int64_t> pending_[kCells] = {};
    std::mutex mutex_;
    std::vector<double> latencies_;
};

void RendererPage(benchmark::State& state) {
    for (auto _ : state) {
        QWidget window;
        window.setGeometry(0, 0, kScreenWidth, kScreenHeight);
        window.showFullScreen();
        D3DRender renderer(&window, kCells, true, false);
        RepaintWatch watch;
        window.installEventFilter(&watch);

        std::atomic<bool> measuring{false};
        std::atomic<bool> stop{false};
        std::atomic<long> updates{0};
        std::vector<std::thread> threads;
        for (int cell = 0; cell < kCells; ++cell) {
            threads.emplace_back([&, cell] {
                const std::vector<uint8_t> picture = makePicture(cell);
                const QString text = QStringLiteral("CAM %1\nCamera %1 entrance").arg(cell + 1, 2, 10, QLatin1Char('0'));
                auto next = Clock::now() + std::chrono::milliseconds(cell);
                while (!stop) {
                    std::this_thread::sleep_until(next);
                    // A late thread does not catch up with a burst: a stream keeps its pace.
                    next = std::max(next + kFramePeriod, Clock::now());
                    watch.updated(cell);
                    renderer.update(picture.data(), kPictureWidth, kPictureHeight, cellRect(cell), cell == 0, text,
                                    cell);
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
        window.removeEventFilter(&watch);

        const double pages = double(updates.load()) / kCells;
        const double cpuPerPage = cpu / pages;
        std::sort(latencies.begin(), latencies.end());
        const double p99 = latencies.empty() ? -1 : latencies[std::min(latencies.size() - 1, latencies.size() * 99 / 100)];
        state.counters["pages_per_s"] = pages / std::chrono::duration<double>(kWindow).count();
        state.counters["cpu_ms_per_page"] = cpuPerPage * 1e3;
        state.counters["ratio_to_bare"] = referenceCpuPerPage > 0 ? cpuPerPage / referenceCpuPerPage : -1;
        state.counters["ratio_to_bare_drawn_size"] = drawnSizeCpuPerPage > 0 ? cpuPerPage / drawnSizeCpuPerPage : -1;
        state.counters["core_share_25fps"] = cpuPerPage * 25.0;
        state.counters["repaint_p99_ms"] = p99;
        state.counters["repaints_seen"] = double(latencies.size());
    }
}

BENCHMARK(BareConversions)
    ->Args({kCellWidth, kCellHeight})
    ->Args({kCellWidth - 1, kCellHeight - 1})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(3.0);
BENCHMARK(RendererPage)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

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
    return 0;
}
