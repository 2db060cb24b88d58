// The wall's pictures as the X server shows them: a live frame of ffmpeg's test source in port 3 of a
// four-port page against ffmpeg's own scaling of it, and the video-loss image in place of a picture.
#include "FourPortWallFixture.h"

#include <QDir>
#include <QProcess>
#include <QTest>

#include <string>

#include "CapturedProgram.h"
#include "FrameRecords.h"
#include "RenderWindowFixture.h"
#include "preview_playback/UiNewPageTab.h"

namespace mainwindowtest {
namespace {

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

class FramesOnX : public FourPortWallFixture {
protected:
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
        import.start(QStringLiteral("import"),
                     {QStringLiteral("-window"), QString::number(window->getPageFrame()->winId()),
                      QString::fromStdString("png:" + path)});
        if (!import.waitForFinished(30000) || import.exitCode() != 0) {
            return QImage();
        }
        return QImage(QString::fromStdString(path)).convertToFormat(QImage::Format_RGB32);
    }

    // The renderer scales in two point-sampling steps, through the cell's texture, so its sharp edges sit up
    // to a pixel away from ffmpeg's one step (about 20 dB on the test source's bars, as a flipped picture
    // scores). Both pictures softened the same way are compared for their content: a flipped one scores about
    // 9 dB.
    std::string blurred(const std::string& png) const {
        const std::string path = png + ".blurred.png";
        return testsupport::CapturedProgram::run({"convert", png, "-blur", "0x2", path}) ? path
                                                                                         : std::string();
    }

    PictureTools tools;
};

TEST_F(FramesOnX, LiveFrameShowsInItsPortAsFfmpegScalesIt) {
    const QByteArray picture = tools.testPicture(kPictureWidth, kPictureHeight);
    ASSERT_FALSE(picture.isEmpty());
    FrameRecord record =
        FrameRecord::withBytes(picture, KYV_FRAME_TYPE_KEY).size(kPictureWidth, kPictureHeight);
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
