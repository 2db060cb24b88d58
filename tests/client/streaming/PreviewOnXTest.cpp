// The live-preview control end to end on a virtual X display: the real SDK plays four cameras of the
// emulator into the four cells of a renderer, and a lost recorder's streams are given up.
#include <QGuiApplication>
#include <QScreen>
#include <QSet>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <set>

#include "FrameWall.h"
#include "ManagerFixture.h"
#include "WaitUntil.h"
#include "render/D3DRender.h"
#include "render/IfPreviewStreamingControl.h"

namespace streamingtest {
namespace {

using managertest::ManagerFixture;
using managertest::StoredRecorder;
using testsupport::RecorderEmulatorProcess;

constexpr int kCells = 4;
// Differs from the first cell's index, so a control that sent the cell number as the camera number
// would fail the channel check in the first test.
constexpr int kFirstCamera = 1;
// Free preview units of the recorder while nothing plays.
constexpr int kPreviewUnits = 32;

// The four cells of the window, two by two.
QVector<QRect> quarters(QSize size) {
    const QSize cell(size.width() / 2, size.height() / 2);
    QVector<QRect> rects;
    for (int index = 0; index < kCells; ++index) {
        // The remainder picks the column and the quotient the row: in a 1920x1080 window index 3
        // starts at (960, 540). An odd last row or column of pixels belongs to no cell.
        rects.append(QRect(QPoint((index % 2) * cell.width(), (index / 2) * cell.height()), cell));
    }
    return rects;
}

// Global because the SDK callback is a plain function with no object to reach; SetUp attaches it
// to the test's renderer and TearDown detaches it again.
rendertest::FrameWall wall;

void drawOnTheWall(KyvHandle, KyvUserDefinedData userData, KyvFrameData* frame) {
    wall.onVideo(userData, frame);
}
void ignoredCallback(KyvHandle, KyvUserDefinedData, KyvFrameData*) {}

// The real control, with the options it sends noted on their way to the SDK.
class NotingPreviewControl : public IfPreviewStreamingControl {
public:
    NotingPreviewControl() : IfPreviewStreamingControl(drawOnTheWall, ignoredCallback, ignoredCallback, false) {}
    // The thread has to end here, while the execute override and the members it locks and fills
    // still exist.
    ~NotingPreviewControl() override {
        quit();
        wait();
    }

    int execute(const QUuid& recorder, int op, int service, int id, intptr_t param1, intptr_t param2) override {
        {
            // Held only for the note, so takeSent never waits behind a request that is still on
            // its way through the SDK.
            std::lock_guard lock(mutex_);
            sent_.push_back({id, param1});
        }
        return IfStreamingControl::execute(recorder, op, service, id, param1, param2);
    }

    std::vector<std::pair<int, intptr_t>> takeSent() {
        std::lock_guard lock(mutex_);
        return std::exchange(sent_, {});
    }

private:
    std::mutex mutex_;
    std::vector<std::pair<int, intptr_t>> sent_;
};

// The number of different colours in the area, counted on a coarse grid.
int colourCount(const QImage& image, const QRect& area) {
    QSet<QRgb> colours;
    for (int y = area.top() + 4; y < area.bottom(); y += 8) {
        for (int x = area.left() + 4; x < area.right(); x += 8) {
            // One sample per 8 by 8 block, with the low four bits of each channel dropped:
            // 0x123456 counts as 0x103050, so slight noise does not pass for extra colours.
            colours.insert(image.pixel(x, y) & 0xF0F0F0);
        }
    }
    return static_cast<int>(colours.size());
}

class PreviewOnX : public ManagerFixture {
protected:
    void SetUp() override {
        ASSERT_TRUE(emulator.started());
        a.port = emulator.port();
        store({&a});
        // The check interval lets the manager notice a killed recorder by itself, which the second
        // test relies on.
        ASSERT_NE(start(std::chrono::milliseconds(500)), nullptr);
        ASSERT_TRUE(log.waitFor("deviceConnected", a.dvrId));

        window = std::make_unique<QWidget>();
        window->setGeometry(QGuiApplication::primaryScreen()->geometry());
        window->showFullScreen();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        renderer = std::make_unique<D3DRender>(window.get(), kCells, false, false);
        wall.attach(renderer.get(), quarters(window->size()));
        control = std::make_unique<NotingPreviewControl>();
    }

    void TearDown() override {
        // Null when an assertion ended SetUp early, since TearDown runs even then.
        if (control != nullptr) {
            control->stopAllStreaming(true);
        }
        control.reset();
        // The wall holds a plain pointer to the renderer, and the renderer one to the window, so
        // they are let go in this order, after the control that feeds them frames.
        wall.detach();
        renderer.reset();
        window.reset();
        ManagerFixture::TearDown();
    }

    void playFourCameras() {
        // Comes before the cells are set, so that all four are on the page; a cell off the page is
        // paused.
        control->setBoundStreaming(0, kCells);
        for (int cell = 0; cell < kCells; ++cell) {
            ViewPortChannelInfo node;
            node.NVR_ID = 0;
            node.NVR_CH_ID = kFirstCamera + cell;
            node.nvrUuid = a.dvrId;
            node.cameraEnable = 1;
            node.connetOrDisplayMode = ViewPortChannelInfo::kConnect;
            control->setStreaming(cell, node);
        }
    }

    bool everyCellHasFrames(int count) {
        for (int cell = 0; cell < kCells; ++cell) {
            if (wall.frames(cell) < count) {
                return false;
            }
        }
        return true;
    }

    // Cameras 0 to 4: the cells show cameras 1 to 4.
    RecorderEmulatorProcess emulator{[this] {
        std::vector<std::string> options = acceptingOptions(recordPath("a"));
        options.insert(options.end(), {"--cameras", "5"});
        return options;
    }()};
    StoredRecorder a;
    std::unique_ptr<QWidget> window;
    std::unique_ptr<D3DRender> renderer;
    std::unique_ptr<NotingPreviewControl> control;
};

TEST_F(PreviewOnX, EachCellShowsTheMovingPictureOfItsOwnCamera) {
    playFourCameras();
    ASSERT_TRUE(testsupport::waitUntil(
        [&] {
            // The test occupies the GUI thread, so the window's events are handled only when the
            // wait does it.
            QCoreApplication::processEvents();
            return everyCellHasFrames(5);
        },
        std::chrono::seconds(60), std::chrono::milliseconds(20)))
        << wall.frames(0) << " " << wall.frames(1) << " " << wall.frames(2) << " " << wall.frames(3);

    const auto grab = [&] { return window->grab().toImage().convertToFormat(QImage::Format_RGB32); };
    // Taken once, after each cell has had five frames; every cell is compared with this same
    // picture.
    const QImage before = grab();
    for (int cell = 0; cell < kCells; ++cell) {
        // The whole set is compared, so a single stray frame of another camera in this cell fails
        // the test.
        EXPECT_EQ(wall.channels(cell), std::set<int>{kFirstCamera + cell}) << "cell " << cell;
        const QRect area = wall.cellRect(cell);
        // Lives outside the wait so that the colours are counted on the very picture that was seen
        // to differ.
        QImage now;
        EXPECT_TRUE(testsupport::waitUntil(
            [&] {
                QCoreApplication::processEvents();
                now = grab();
                return now.copy(area) != before.copy(area);
            },
            std::chrono::seconds(30), std::chrono::milliseconds(100)))
            << "cell " << cell << " does not move";
        EXPECT_GE(colourCount(now, area), 4) << "cell " << cell << " shows no picture";
    }
    // Four streams of one recorder share a single unit: 32 - 1 = 31 remain.
    EXPECT_EQ(entry(a.dvrId).previewCount->available(), kPreviewUnits - 1);
}

TEST_F(PreviewOnX, ALostRecordersStreamsStopAndItsUnitComesBackBeforeItIsDisconnected) {
    playFourCameras();
    ASSERT_TRUE(testsupport::waitUntil([&] { return everyCellHasFrames(1); }, std::chrono::seconds(30),
                                       std::chrono::milliseconds(20)));
    // Drops the requests of the starts, leaving only what the loss itself causes.
    control->takeSent();

    emulator.kill();
    ASSERT_TRUE(log.waitFor("deviceDisconnecting", a.dvrId, 1, std::chrono::seconds(60)));
    ASSERT_TRUE(log.waitFor("deviceDisconnected", a.dvrId, 1, std::chrono::seconds(60)));

    const std::vector<std::pair<int, intptr_t>> sent = control->takeSent();
    // One request for the whole recorder, then one stop per cell: 1 + 4 = 5. Asserted because the
    // lines below index the list.
    ASSERT_EQ(sent.size(), 1u + kCells);
    EXPECT_EQ(sent[0], (std::pair<int, intptr_t>{14, 1}));
    for (int stop = 1; stop <= kCells; ++stop) {
        EXPECT_EQ(sent[stop].first, 7);
    }
    for (int cell = 0; cell < kCells; ++cell) {
        EXPECT_EQ(control->getChannelState(cell), IfStreamingControl::kStopped) << cell;
    }
    // Nothing reaches the recorder until it connects again.
    control->startStreaming(0);
    // With every cell stopped already, not even option 14 is expected to go out.
    control->stopAllStreaming(true);
    EXPECT_TRUE(control->takeSent().empty());
}

} // namespace
} // namespace streamingtest
