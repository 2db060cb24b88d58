// The wall's pictures as the X server shows them: a live frame of ffmpeg's test source in port 3 of a
// four-port page against ffmpeg's own scaling of it, and the video-loss image in place of a picture.
#include "MainWindowFixture.h"

#include <QDir>
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QTest>

#include <array>
#include <string>

#include "CapturedProgram.h"
#include "FrameRecords.h"
#include "RenderWindowFixture.h"
#include "ScratchFolder.h"
#include "preview_playback/UiNewPageTab.h"

namespace mainwindowtest {
namespace {

constexpr int kLiveView = 0;
constexpr int kFourPortDivision = 1;
constexpr int kPorts = 4;
constexpr int kPicturePort = 3;
constexpr int kPictureWidth = 704;
constexpr int kPictureHeight = 480;
constexpr uint32_t kFrameVideoLoss = 259;

// The renderer tests' picture tools, used without their window.
class PictureTools : public testsupport::RenderWindowFixture {
public:
    using RenderWindowFixture::ffmpegPng;
    using RenderWindowFixture::psnr;
    using RenderWindowFixture::savePng;
    using RenderWindowFixture::testPicture;
    void TestBody() override {}
};

class FramesOnX : public MainWindowFixture {
protected:
    void SetUp() override {
        makeWindow();
        window->toolBarExchange(kLiveView);
        previousFolder = QDir::currentPath();
        QDir::setCurrent(QString::fromStdString(scratch.path()));
        page()->switchViewDivisionMode(kFourPortDivision, 0, ViewPageLivePreview);
        std::array<ViewPortChannelInfo, kPorts> nodes;
        for (int port = 0; port < kPorts; ++port) {
            nodes[port].NVR_ID = 0;
            nodes[port].NVR_CH_ID = port;
            nodes[port].cameraEnable = 1;
            nodes[port].connetOrDisplayMode = ViewPortChannelInfo::kConnect;
        }
        page()->setChannelTable(nodes.data(), kPorts);
        UiNewPageTab* frame = window->getPageFrame();
        // Xvfb has no window manager to grow a full-screen window: it is given the screen's geometry itself.
        frame->setGeometry(QGuiApplication::primaryScreen()->geometry());
        frame->showFullScreen();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
    }

    void TearDown() override {
        MainWindowFixture::TearDown();
        QDir::setCurrent(previousFolder);
    }

    UiViewPageWidget* page() const { return window->getViewPage(); }

    // The port's video area in the page frame's window.
    QRect portArea(int port) const {
        const QRect rect = page()->getPortGeometry(port, true);
        return QRect(page()->mapTo(window->getPageFrame(), rect.topLeft()), rect.size());
    }

    // The page frame's window as the X server shows it, after the repaints of the presents; null on failure.
    QImage importFrame() {
        QTest::qWait(300);
        const std::string path = scratch.file("frame.png");
        QProcess import;
        import.start(QStringLiteral("import"), {QStringLiteral("-window"),
                                               QString::number(window->getPageFrame()->winId()),
                                               QString::fromStdString("png:" + path)});
        if (!import.waitForFinished(30000) || import.exitCode() != 0) {
            return QImage();
        }
        return QImage(QString::fromStdString(path)).convertToFormat(QImage::Format_RGB32);
    }

    // The renderer scales in two point-sampling steps, through the cell's texture, so its sharp edges sit up to a
    // pixel away from ffmpeg's one step (about 20 dB on the test source's bars, as a flipped picture scores).
    // Both pictures softened the same way are compared for their content: a flipped one scores about 9 dB.
    std::string blurred(const std::string& png) const {
        const std::string path = png + ".blurred.png";
        return testsupport::CapturedProgram::run({"convert", png, "-blur", "0x2", path}) ? path : std::string();
    }

    testsupport::ScratchFolder scratch;
    PictureTools tools;
    QString previousFolder;
};

KyvUserDefinedData portData(int port) {
    return reinterpret_cast<KyvUserDefinedData>(static_cast<intptr_t>(port));
}

TEST_F(FramesOnX, LiveFrameShowsInItsPortAsFfmpegScalesIt) {
    const QByteArray picture = tools.testPicture(kPictureWidth, kPictureHeight);
    ASSERT_FALSE(picture.isEmpty());
    FrameRecord record = FrameRecord::withBytes(picture, KYV_FRAME_TYPE_KEY).size(kPictureWidth, kPictureHeight);
    MainWindow::previewVideoCallback(nullptr, portData(kPicturePort), record.frame());

    const QRect area = portArea(kPicturePort);
    const QImage screen = importFrame();
    ASSERT_FALSE(screen.isNull());
    const std::string shown = tools.savePng(screen.copy(area), "shown");
    const std::string scale =
        "scale=" + std::to_string(area.width()) + ":" + std::to_string(area.height()) + ":flags=neighbor";
    const std::string expected = tools.ffmpegPng(picture, kPictureWidth, kPictureHeight, scale, "expected");
    ASSERT_FALSE(expected.empty());
    EXPECT_GE(PictureTools::psnr(blurred(shown), blurred(expected)), 25.0);
}

TEST_F(FramesOnX, VideoLossFrameShowsTheVideoLossImage) {
    QDir().mkpath(QStringLiteral("images/ViewItem"));
    ASSERT_TRUE(testsupport::CapturedProgram::run(
        {"convert", "-size", "100x100", "xc:blue", "png:images/ViewItem/videoloss.png"}));
    FrameRecord lost = FrameRecord::picture(kPictureWidth, kPictureHeight, kFrameVideoLoss).videoLoss();
    MainWindow::previewVideoCallback(nullptr, portData(kPicturePort), lost.frame());

    const QImage screen = importFrame();
    ASSERT_FALSE(screen.isNull());
    const QRgb centre = screen.pixel(portArea(kPicturePort).center());
    EXPECT_LE(qRed(centre), 8);
    EXPECT_LE(qGreen(centre), 8);
    EXPECT_GE(qBlue(centre), 255 - 8);
}

} // namespace
} // namespace mainwindowtest
