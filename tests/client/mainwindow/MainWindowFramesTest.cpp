// The frame path of the window's wall: which frames reach a port's renderer cell and which are dropped, the
// status images of ports without frames, the small live preview's frames, and the POS text over a port; a
// port played back from the recorder emulator that is sought into a gap of the recording.
// The status images are pictures of the test's own, each of its own size, so that a cell's draw size tells
// which one it shows.
#include "FourPortWallFixture.h"

#include <QColor>
#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QEvent>
#include <QImage>
#include <QTest>
#include <QTime>

#include <array>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "FrameRecords.h"
#include "LiveCameraPage.h"
#include "RecorderEmulatorProcess.h"
#include "WaitUntil.h"
#include "WaitWithEvents.h"
#include "core/DVRConnectManager.h"
#include "interface/preview_playback/IfPOSManager.h"
#include "interface/preview_playback/timeline/WallClockSeconds.h"
#include "interface/setup/user/CmsUserStore.h"
#include "interface/shell/CurrentUser.h"
#include "preview_playback/UiLivePreview.h"
#include "preview_playback/UiViewItemWidget.h"
#include "render/D3DRender.h"
#include "render/IfPlaybackStreamingControl.h"

namespace mainwindowtest {
namespace {

constexpr int kLiveView = 0;
constexpr int kPlayback = 1;
constexpr int kPicturePort = 3;
constexpr uint32_t kFrameVideoLoss = 259;

const QSize kDisableImage(48, 16);
const QSize kDisplayImage(64, 16);
const QSize kVideoLossImage(80, 16);
const QSize kNoDataImage(96, 16);

// A small live preview that notes the pictures it draws into its own renderer.
class CountingLivePreview : public UiLivePreview {
public:
    using UiLivePreview::UiLivePreview;
    std::atomic<int> pictures{0};

protected:
    void drawPicture(const uchar* picture, int width, int height, const QRect& rect) override {
        ++pictures;
        UiLivePreview::drawPicture(picture, width, height, rect);
    }
};

class FramesTest : public FourPortWallFixture {
protected:
    void SetUp() override {
        FourPortWallFixture::SetUp();
        writeStatusImages();
    }

    static void writeStatusImages() {
        QDir().mkpath(QStringLiteral("images/ViewItem"));
        const struct {
            const char* file;
            QSize size;
        } images[] = {{"images/ViewItem/disable.png", kDisableImage},
                      {"images/ViewItem/display.png", kDisplayImage},
                      {"images/ViewItem/videoloss.png", kVideoLossImage},
                      {"images/ViewItem/nodata.png", kNoDataImage}};
        for (const auto& image : images) {
            QImage picture(image.size, QImage::Format_RGB32);
            picture.fill(Qt::blue);
            ASSERT_TRUE(picture.save(QString::fromLatin1(image.file)));
        }
    }

    QSize drawSize(int port) const { return window->getD3DRender()->cellDrawSize(port); }

    // The status image the port's cell shows next, by its size; what the update-image counter draws. The
    // counter's thread may wait for the cores a while on a loaded machine.
    bool showsImage(int port, QSize image,
                    std::chrono::milliseconds patience = std::chrono::seconds(10)) const {
        return testsupport::waitUntil([&] { return drawSize(port) == image; }, patience);
    }

    // Watched for a second: what must not come.
    bool neverShows(int port, QSize image) const {
        return !testsupport::waitUntil([&] { return drawSize(port) == image; }, std::chrono::seconds(1));
    }
};

TEST_F(FramesTest, LivePictureFrameIsDrawnIntoItsPortAndStampsTheRedrawTime) {
    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    FrameRecord picture = FrameRecord::picture(704, 480);
    MainWindow::previewVideoCallback(nullptr, portData(kPicturePort), picture.frame());
    EXPECT_FALSE(drawSize(kPicturePort).isEmpty());
    EXPECT_GE(window->getPortRedrawTime(kPicturePort), before);

    const QSize livePicture = drawSize(kPicturePort);
    window->toolBarExchange(kPlayback);
    FrameRecord smaller = FrameRecord::picture(176, 120);
    MainWindow::playbackMediaCallback(nullptr, portData(kPicturePort), smaller.package());
    EXPECT_NE(drawSize(kPicturePort), livePicture) << "a playback picture reaches the port in playback";
}

// Each record comes right after a picture or status image of another size, so that the cell's draw size and
// the port's redraw time tell whether it was drawn (the update-image counter leaves a port drawn within
// 500 ms alone, and a playback port's no-data image as drawn).
TEST_F(FramesTest, FramesThatMustNotReachTheWall) {
    const struct {
        const char* what;
        int mode;
        std::function<FrameRecord()> record;
        bool playbackCallback;
    } cases[] = {
        {"a live frame in playback", kPlayback, [] { return FrameRecord::picture(176, 120); }, false},
        {"a playback record of type 512", kPlayback, [] { return FrameRecord::picture(176, 120, 512); },
         true},
        {"a picture one byte short", kLiveView, [] { return FrameRecord::picture(176, 120).shortBy(1); },
         false},
        {"a frame without data or video loss", kLiveView,
         [] { return FrameRecord::status(KYV_FRAME_TYPE_KEY).size(176, 120); }, false},
        {"a video-loss type without the flag or data", kLiveView,
         [] { return FrameRecord::status(kFrameVideoLoss).size(176, 120); }, false},
        {"an empty playback record", kPlayback, [] { return FrameRecord::status(KYV_FRAME_TYPE_NONE); },
         true},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.what);
        window->toolBarExchange(kLiveView);
        FrameRecord picture = FrameRecord::picture(704, 480);
        MainWindow::previewVideoCallback(nullptr, portData(kPicturePort), picture.frame());
        if (test.mode == kPlayback) {
            QTest::qWait(2);
            const qint64 switched = QDateTime::currentMSecsSinceEpoch();
            window->toolBarExchange(kPlayback);
            // The counter stamps the redraw time after it has drawn the image.
            ASSERT_TRUE(testsupport::waitUntil([&] {
                return drawSize(kPicturePort) == kNoDataImage &&
                       window->getPortRedrawTime(kPicturePort) >= switched;
            }));
        }
        // The switch moved the ports: once they have settled the whole wall is drawn again, which is no
        // drawing of the record's.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        ASSERT_TRUE(testsupport::waitWithEvents(
            [&] { return window->portsSettled() && window->getPortRedrawTime(kPicturePort) != 0; }));
        const QSize drawn = drawSize(kPicturePort);
        const qint64 redrawn = window->getPortRedrawTime(kPicturePort);
        QTest::qWait(2);

        FrameRecord record = test.record();
        if (test.playbackCallback) {
            MainWindow::playbackMediaCallback(nullptr, portData(kPicturePort), record.package());
        } else {
            MainWindow::previewVideoCallback(nullptr, portData(kPicturePort), record.frame());
        }
        EXPECT_EQ(drawSize(kPicturePort), drawn);
        EXPECT_EQ(window->getPortRedrawTime(kPicturePort), redrawn);
    }
}

// A live frame whose stream passed the mode check just before setup was entered is drawn after the renderer
// has moved to the setup area: the frame path takes it straight, as such a frame does.
TEST_F(FramesTest, WallFramesNeverReachTheSetupAreasRenderer) {
    setCurrentUser(CmsUserStore::builtInAdministratorName);
    window->SwitchToSetupPage();
    ASSERT_EQ(window->getCurrentMode(), MainWindow::kSetupMode);
    const QSize setupCell = drawSize(0);
    const qint64 redrawn = window->getPortRedrawTime(0);
    QTest::qWait(2);

    FrameRecord picture = FrameRecord::picture(704, 480);
    window->drawChannelEvent(nullptr, 0, picture.frame());
    FrameRecord lost = FrameRecord::picture(176, 120, kFrameVideoLoss).videoLoss();
    window->drawChannelEvent(nullptr, 0, lost.frame());
    EXPECT_EQ(drawSize(0), setupCell);
    EXPECT_EQ(window->getPortRedrawTime(0), redrawn);

    window->on_btnPreview_clicked();
    ASSERT_EQ(window->getCurrentMode(), kLiveView);
    MainWindow::previewVideoCallback(nullptr, portData(0), picture.frame());
    EXPECT_FALSE(drawSize(0).isEmpty()) << "back in live view the wall draws again";
}

TEST_F(FramesTest, VideoLossShowsItsImageAndAVideoLossTypeWithDataIsAPicture) {
    FrameRecord lost = FrameRecord::picture(176, 120, kFrameVideoLoss).videoLoss();
    MainWindow::previewVideoCallback(nullptr, portData(kPicturePort), lost.frame());
    EXPECT_EQ(drawSize(kPicturePort), kVideoLossImage);

    FrameRecord picture = FrameRecord::picture(176, 120, kFrameVideoLoss);
    MainWindow::previewVideoCallback(nullptr, portData(kPicturePort), picture.frame());
    EXPECT_NE(drawSize(kPicturePort), kVideoLossImage);
    EXPECT_FALSE(drawSize(kPicturePort).isEmpty());
}

TEST_F(FramesTest, LivePictureWithTheMotionFlagMarksItsPortForTheMotionCheck) {
    FrameRecord moving = FrameRecord::picture(176, 120).motion();
    FrameRecord still = FrameRecord::picture(176, 120);
    MainWindow::previewVideoCallback(nullptr, portData(1), moving.frame());
    MainWindow::previewVideoCallback(nullptr, portData(2), still.frame());
    window->updateMotionStatus();
    EXPECT_TRUE(page()->isPortIndicatorChecked(1, UiViewItemWidget::MotionButton));
    EXPECT_FALSE(page()->isPortIndicatorChecked(2, UiViewItemWidget::MotionButton));

    window->updateMotionStatus();
    EXPECT_FALSE(page()->isPortIndicatorChecked(1, UiViewItemWidget::MotionButton))
        << "the check takes the mask";
}

TEST_F(FramesTest, SmallLivePreviewRecordGoesToThatWidgetAndNotToTheWall) {
    CountingLivePreview preview(QUuid::createUuid(), 0, 1, 0, &MainWindow::previewVideoCallback);
    preview.resize(320, 240);
    preview.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&preview));
    const QSize wallCell = drawSize(0);
    auto* record = const_cast<LivePreviewCallbackRecord*>(preview.getCallbackRecord());

    FrameRecord picture = FrameRecord::picture(704, 480);
    MainWindow::previewVideoCallback(nullptr, record, picture.frame());
    EXPECT_EQ(preview.pictures, 1);
    EXPECT_EQ(drawSize(0), wallCell);

    window->onStopLivePreview(1);
    MainWindow::previewVideoCallback(nullptr, record, picture.frame());
    EXPECT_EQ(preview.pictures, 1) << "frames of small previews are dropped while they are stopped";
}

TEST_F(FramesTest, PortsWithoutFramesShowTheirChannelState) {
    node(1).cameraEnable = 0;
    EXPECT_TRUE(showsImage(1, kDisableImage)) << "a disabled camera's port in live view";
    EXPECT_TRUE(neverShows(2, kDisableImage)) << "a connected camera's port is only refreshed";

    window->toolBarExchange(kPlayback);
    node(2).connetOrDisplayMode |= 0x8000;
    window->onPageChannelInfoChanged(2);
    EXPECT_TRUE(showsImage(2, kDisplayImage)) << "a camera that may not be shown in playback";
    node(0).NVR_CH_ID = -1;
    window->onPageChannelInfoChanged(0);
    EXPECT_TRUE(showsImage(0, kDisableImage)) << "a port without a channel in playback";
}

TEST_F(FramesTest, PortsWithoutStreamsAreDrawnWhenTheyChangeAndOtherwiseLeftAsDrawn) {
    for (int port = 0; port < kPorts; ++port) {
        node(port).connetOrDisplayMode = 0;
    }
    node(1).cameraEnable = 0;
    window->stopStreaming();
    ASSERT_TRUE(showsImage(0, kDisplayImage));
    ASSERT_TRUE(showsImage(1, kDisableImage));
    // Until the layout has settled, a cell that moves or grows is drawn again, rightly.
    ASSERT_TRUE(testsupport::waitUntil([&] {
        for (int port = 0; port < kPorts; ++port) {
            if (window->getPortRedrawTime(port) == 0) {
                return false;
            }
        }
        return true;
    }));
    QTest::qWait(200);
    std::array<qint64, kPorts> drawn{};
    for (int port = 0; port < kPorts; ++port) {
        drawn[port] = window->getPortRedrawTime(port);
    }

    // Three times the interval at which ports without frames used to be drawn again.
    QTest::qWait(1500);
    for (int port = 0; port < kPorts; ++port) {
        EXPECT_EQ(window->getPortRedrawTime(port), drawn[port]) << port;
    }

    node(2).cameraEnable = 0;
    window->onPageChannelInfoChanged(2);
    EXPECT_TRUE(showsImage(2, kDisableImage));
    EXPECT_EQ(window->getPortRedrawTime(0), drawn[0]) << "a port that did not change stays as drawn";

    // A change that keeps the image (its title, say) still empties the cell: the image is drawn again.
    window->onPageChannelInfoChanged(2);
    EXPECT_TRUE(showsImage(2, kDisableImage)) << "a port whose change keeps its status image";
}

// An old picture must not pass for a current one: a live port whose pictures stop, and a playback port whose
// stream has not brought a picture since the switch, show the no-data image until pictures come.
TEST_F(FramesTest, PortsWithoutCurrentPicturesShowNoDataInPlaceOfTheOldPicture) {
    FrameRecord live = FrameRecord::picture(704, 480);
    MainWindow::previewVideoCallback(nullptr, portData(kPicturePort), live.frame());
    const QSize livePicture = drawSize(kPicturePort);
    ASSERT_NE(livePicture, kNoDataImage);
    EXPECT_TRUE(showsImage(kPicturePort, kNoDataImage)) << "a stalled live stream";
    MainWindow::previewVideoCallback(nullptr, portData(kPicturePort), live.frame());
    EXPECT_EQ(drawSize(kPicturePort), livePicture) << "pictures again";

    window->toolBarExchange(kPlayback);
    EXPECT_TRUE(showsImage(kPicturePort, kNoDataImage)) << "no playback picture yet: not the live one";
    FrameRecord played = FrameRecord::picture(176, 120);
    MainWindow::playbackMediaCallback(nullptr, portData(kPicturePort), played.package());
    const QSize playedPicture = drawSize(kPicturePort);
    EXPECT_NE(playedPicture, kNoDataImage);
    EXPECT_TRUE(neverShows(kPicturePort, kNoDataImage)) << "a paused playback picture stays";
}

// A red YUY2 picture of the size.
QByteArray redPicture(int width, int height) {
    QByteArray bytes;
    bytes.reserve(width * height * 2);
    for (int pair = 0; pair < width * height / 2; ++pair) {
        bytes.append(static_cast<char>(81)).append(static_cast<char>(90));
        bytes.append(static_cast<char>(81)).append(static_cast<char>(240));
    }
    return bytes;
}

// The page's pixels that show the red picture outside the rectangle.
int redPixelsOutside(const QImage& page, const QRect& allowed) {
    int red = 0;
    for (int y = 0; y < page.height(); ++y) {
        for (int x = 0; x < page.width(); ++x) {
            const QColor pixel(page.pixel(x, y));
            if (pixel.red() > 200 && pixel.green() < 60 && pixel.blue() < 60 && !allowed.contains(x, y)) {
                ++red;
            }
        }
    }
    return red;
}

// The four-port layout gives way to sixteen ports: every port draws itself in its new place, and then a frame
// of the first port that was on its way when the ports moved lands where the port stood before, across three
// new ports that have drawn already. Once the layout has settled, nothing of it stays outside the first port.
TEST_F(FramesTest, ALayoutChangeRedrawsEveryPixelOfTheWall) {
    constexpr int kSixteenPorts = 3;
    const QByteArray red = redPicture(352, 240);
    FrameRecord picture = FrameRecord::withBytes(red, KYV_FRAME_TYPE_KEY).size(352, 240);
    MainWindow::previewVideoCallback(nullptr, portData(0), picture.frame());
    const QRect oldPlace = page()->portCells().cell(0).videoArea;

    // In one turn of the GUI thread, so that the layout has not settled before the late frame is drawn.
    page()->switchViewDivisionMode(kSixteenPorts, 0, ViewPageLivePreview);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    const QRect newPlace = page()->portCells().cell(0).videoArea;
    ASSERT_LT(newPlace.width(), oldPlace.width());
    window->updateCheck();
    window->getD3DRender()->update(reinterpret_cast<const uchar*>(red.constData()), 352, 240, oldPlace, false,
                                   QString(), 0);

    QImage shown;
    EXPECT_TRUE(testsupport::waitWithEvents([&] {
        shown = page()->grab().toImage();
        return redPixelsOutside(shown, newPlace) == 0;
    })) << redPixelsOutside(shown, newPlace) << " pixels of the late frame outside the first port";
}

TEST_F(FramesTest, PosFramesAddTheirBytesAsLinesAndTheOverlayShowsTheNewestFive) {
    FrameRecord line = FrameRecord::withBytes(QByteArrayLiteral("ABCDEFGHIJ"), KYV_FRAME_TYPE_POS);
    MainWindow::previewPosCallback(nullptr, portData(2), line.frame());
    ASSERT_NE(window->getPosManager(2), nullptr);
    EXPECT_EQ(window->getPosManager(2)->getDisplayText(), QStringLiteral("ABCDEFGHIJ"));

    for (int number = 2; number <= 7; ++number) {
        FrameRecord padded = FrameRecord::withBytes(
            QByteArray("line ") + QByteArray::number(number) + QByteArray(3, '\0'), KYV_FRAME_TYPE_POS);
        MainWindow::previewPosCallback(nullptr, portData(2), padded.frame());
    }
    EXPECT_EQ(window->getCellOverlayText(2, QRect(0, 0, 1280, 720)),
              QStringLiteral("line 3\nline 4\nline 5\nline 6\nline 7"));

    window->toolBarExchange(kPlayback);
    FrameRecord live = FrameRecord::withBytes(QByteArrayLiteral("live"), KYV_FRAME_TYPE_POS);
    MainWindow::previewPosCallback(nullptr, portData(2), live.frame());
    FrameRecord recorded = FrameRecord::withBytes(QByteArrayLiteral("recorded"), KYV_FRAME_TYPE_POS);
    MainWindow::playbackMediaCallback(nullptr, portData(2), recorded.package());
    EXPECT_TRUE(window->getPosManager(2)->getDisplayText().endsWith(QStringLiteral("line 7\nrecorded")));
}

// The emulator's one camera on the picture port, recorded since 1970 but for five minutes from noon two days
// ago (the recorder's wall clock), in H.264 as the playback decoder takes it.
class PlaybackGapFramesTest : public FramesTest {
protected:
    static constexpr qint64 kGapSeconds = 300;
    static constexpr QSize kRecordedPicture{64, 48};

    void SetUp() override {
        const qint64 gap = WallClockSeconds::fromLocal(gapStart());
        emulator = serveAdminRecorder({"--cameras", "1", "--codec", "0=h264", "--video", "64x48@25",
                                       "--recording-start", "1000", "--recording-gap",
                                       "0=" + std::to_string(gap) + "-" + std::to_string(gap + kGapSeconds)},
                                      recorder);
        ASSERT_TRUE(emulator->started());
        watchConnectionManager(manager, connected);
        FramesTest::SetUp();
        ASSERT_TRUE(testsupport::waitWithEvents([&] { return connected.load(); }, std::chrono::seconds(60)));
    }
    void TearDown() override {
        FramesTest::TearDown();
        DVRConnectManager::setConstructionObserver(nullptr);
    }

    static QDateTime gapStart() { return QDateTime(QDate::currentDate().addDays(-2), QTime(12, 0)); }
    bool waitForDrawSize(QSize size) const {
        return testsupport::waitWithEvents([&] { return drawSize(kPicturePort) == size; }, std::chrono::seconds(60));
    }

    std::unique_ptr<testsupport::RecorderEmulatorProcess> emulator;
    StoredRecorder recorder;
    DVRConnectManager* manager = nullptr;
    std::atomic<bool> connected{false};
};

// The recorder has nothing where the port was sought: the picture it had is of another time.
TEST_F(PlaybackGapFramesTest, ASeekIntoAGapAfterAPlaybackPictureShowsNoData) {
    window->toolBarExchange(kPlayback);
    node(kPicturePort) = liveCameraNodes(*manager, recorder.dvrId, 1)[0];
    IfPlaybackStreamingControl* control = window->getPlaybackControl();
    control->setPlayClock(gapStart().addSecs(-30));
    window->startPlayback(kPicturePort);
    ASSERT_TRUE(waitForDrawSize(kRecordedPicture)) << "no playback picture before the gap";

    control->seek(gapStart().addSecs(100));
    EXPECT_TRUE(waitForDrawSize(kNoDataImage)) << "the picture from before the gap stays";
}

} // namespace
} // namespace mainwindowtest
