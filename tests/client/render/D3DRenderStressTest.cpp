// Pictures from 36 threads, as SDK callback threads deliver them, while the GUI thread repaints and a
// further thread refreshes and swaps cells.
#include <QApplication>
#include <QWidget>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

#include "D3DDevice.h"
#include "D3DResult.h"
#include "ScopedDataFolder.h"
#include "core/IfGlobalObjects.h"
#include "render/D3DRender.h"

namespace {

// Puts the renderer under concurrent use and then checks what is left on the screen or in its
// state. In the first test each stream thread feeds one cell a constant grey of its own, so a
// picture that ends up in the wrong cell shows as a wrong colour. In the second, one thread forces
// device rebuilds while the GUI thread switches languages. In both, the GUI thread keeps
// processing events while the workers run, and joins them before it checks the result.
constexpr int kCells = 36;
constexpr int kColumns = 6;
constexpr int kPictureWidth = 352;
constexpr int kPictureHeight = 240;

// Lays the cells out in a square grid, so the column count divides the height too. In a 792 x 600
// window a cell is 132 x 100, and cell 7 starts at (132, 100).
QRect cellRect(int cell, QSize window) {
    const int width = window.width() / kColumns;
    const int height = window.height() / kColumns;
    return QRect((cell % kColumns) * width, (cell / kColumns) * height, width, height);
}

// Runs from 30 for cell 0 to 205 for cell 35, within a byte. Neighbouring cells end up 5 or 6 grey
// levels apart on screen, more than the tolerance of 2 used in the check.
uint8_t cellGrey(int cell) {
    return static_cast<uint8_t>(30 + cell * 5);
}

// Two bytes a pixel: luma first, then a chroma byte of 128, which is neutral and keeps the picture
// grey.
QByteArray greyPicture(uint8_t y) {
    QByteArray picture(kPictureWidth * kPictureHeight * 2, Qt::Uninitialized);
    for (int i = 0; i < picture.size(); i += 2) {
        picture[i] = static_cast<char>(y);
        picture[i + 1] = static_cast<char>(128);
    }
    return picture;
}

// Expands video luma 16 to 235 to the screen's 0 to 255 and clamps what lies outside. Luma 30
// gives 14 * 255 / 219 = 16.3, so 16.
int greyLevel(uint8_t y) {
    return qBound(0, static_cast<int>(std::lround((y - 16) * 255.0 / 219.0)), 255);
}

TEST(D3DRenderStressTest, ThirtySixStreamsWithRefreshesAndSwapsKeepEveryCellsPicture) {
    QWidget window;
    window.resize(792, 600);
    window.show();
    D3DRender renderer(&window, kCells, true, false);
    ASSERT_FALSE(renderer.isInitFailed());
    // Read once here because the worker threads must not call into the widget.
    const QSize windowSize = window.size();

    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    const auto streamEnd = start + std::chrono::seconds(10);
    // The swaps stop first, so the last picture of every stream lands in its own cell.
    const auto swapEnd = start + std::chrono::seconds(9);
    // The 36 streams and the swapping thread; each counts itself out as it ends, which lets the
    // GUI loop stop.
    std::atomic<int> running{kCells + 1};

    std::vector<std::thread> threads;
    for (int cell = 0; cell < kCells; ++cell) {
        // The cell number is captured by value because the loop goes on changing it. The rest is
        // captured by reference and stays alive until the join.
        threads.emplace_back([&, cell] {
            const QByteArray picture = greyPicture(cellGrey(cell));
            const QString text = QStringLiteral("CAM %1\nline two").arg(cell + 1);
            auto next = Clock::now();
            while (Clock::now() < streamEnd) {
                renderer.update(reinterpret_cast<const uchar*>(picture.constData()), kPictureWidth, kPictureHeight,
                                cellRect(cell, windowSize), cell == 0, text, cell);
                // Advancing a fixed schedule instead of sleeping 40 ms after each picture holds
                // the rate at 25 a second, and a late thread catches up.
                next += std::chrono::milliseconds(40);
                std::this_thread::sleep_until(next);
            }
            --running;
        });
    }
    threads.emplace_back([&] {
        for (int round = 0; Clock::now() < swapEnd; ++round) {
            const int cell = round % kCells;
            renderer.refresh(cellRect(cell, windowSize), false, QStringLiteral("CAM"), cell);
            renderer.swapCells(cell, (cell + 7) % kCells);
            // The second swap undoes the first, so every round ends with the two cells back in
            // place, while pictures may arrive in between.
            renderer.swapCells(cell, (cell + 7) % kCells);
            if (round % 50 == 0) {
                renderer.resetDrawSize(cell);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        --running;
    });

    int repaints = 0;
    // Joining straight away would block the GUI thread, and neither events nor repaints would then
    // compete with the streams.
    while (running > 0) {
        QApplication::processEvents(QEventLoop::AllEvents, 10);
        if (++repaints % 20 == 0) {
            window.repaint();
        }
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    // Handles what the workers posted before they ended, so the grab shows their last pictures.
    QApplication::processEvents();

    const QImage screen = window.grab().toImage();
    for (int cell = 0; cell < kCells; ++cell) {
        const QRect rect = cellRect(cell, windowSize);
        // Below the text, inside the border.
        const QRgb pixel = screen.pixel(rect.center().x(), rect.bottom() - 8);
        EXPECT_NEAR(qGreen(pixel), greyLevel(cellGrey(cell)), 2) << "cell " << cell;
        EXPECT_NEAR(qRed(pixel), greyLevel(cellGrey(cell)), 2) << "cell " << cell;
    }
}

// A device rebuilt on a picture thread reads the language's font family while the GUI thread changes the
// language; under the sanitizers this shows a family read torn by a concurrent write.
TEST(D3DRenderStressTest, DeviceRebuildsReadTheFontFamilyWhileTheLanguageChanges) {
    // The client's log, which names each missing translation, in a folder of the test's own.
    const testsupport::ScopedDataFolder data;
    QWidget window;
    window.resize(320, 240);
    window.show();
    D3DRender renderer(&window, 1, false, false);
    const QByteArray picture = greyPicture(100);
    std::atomic<bool> stop{false};
    std::atomic<int> rebuilds{0};
    std::thread pictures([&] {
        while (!stop) {
            // Injected before every update, so each picture meets a device that reports it needs a
            // reset.
            platform::D3DDevice::injectCooperativeLevel(&window, platform::kD3DErrDeviceNotReset);
            renderer.update(reinterpret_cast<const uchar*>(picture.constData()), kPictureWidth, kPictureHeight,
                            QRect(0, 0, 320, 240), false, QString(), 0);
            ++rebuilds;
        }
    });
    IfGlobalObjects* globals = IfGlobalObjects::getInstance();
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // Ends after ten updates or 30 seconds, so a stuck renderer fails the count below instead of
    // looping forever.
    for (int round = 0; rebuilds < 10 && std::chrono::steady_clock::now() < end; ++round) {
        globals->recvCmd(1006, round % 2 == 0 ? QStringLiteral("Language=Arabic") : QStringLiteral("Language=English"));
        QApplication::processEvents();
    }
    // Must come before the join, as the picture thread runs until it sees this flag.
    stop = true;
    pictures.join();
    EXPECT_GE(rebuilds.load(), 10);
    EXPECT_GT(renderer.lineHeight(), 0);
}

} // namespace
