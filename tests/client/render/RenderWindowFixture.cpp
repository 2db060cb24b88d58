#include "RenderWindowFixture.h"

#include <QGuiApplication>
#include <QScreen>
#include <QProcess>
#include <QTest>

#include <cmath>

#include "CapturedProgram.h"

namespace testsupport {

void RenderWindowFixture::SetUp() {
    window_ = std::make_unique<QWidget>();
    // Xvfb has no window manager to grow a full-screen window: it is given the screen's geometry itself.
    window_->setGeometry(QGuiApplication::primaryScreen()->geometry());
    window_->showFullScreen();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
    makeRenderer();
}

void RenderWindowFixture::TearDown() {
    renderer_.reset();
    window_.reset();
}

void RenderWindowFixture::makeRenderer(int cellCount, bool halfSize) {
    renderer_.reset();
    renderer_ = std::make_unique<D3DRender>(window_.get(), cellCount, halfSize, false);
}

QImage RenderWindowFixture::grabWindow() {
    return window_->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

void RenderWindowFixture::settle() {
    QTest::qWait(150);
}

QImage RenderWindowFixture::importWindow() {
    const std::string path = scratch_.file("window.png");
    QProcess import;
    import.start(QStringLiteral("import"), {QStringLiteral("-window"), QString::number(window_->winId()),
                                           QString::fromStdString("png:" + path)});
    if (!import.waitForFinished(30000) || import.exitCode() != 0) {
        return QImage();
    }
    return QImage(QString::fromStdString(path)).convertToFormat(QImage::Format_RGB32);
}

QByteArray RenderWindowFixture::flatPicture(int width, int height, uint8_t y, uint8_t u, uint8_t v) {
    QByteArray picture(width * height * 2, Qt::Uninitialized);
    for (int i = 0; i + 3 < picture.size(); i += 4) {
        picture[i] = static_cast<char>(y);
        picture[i + 1] = static_cast<char>(u);
        picture[i + 2] = static_cast<char>(y);
        picture[i + 3] = static_cast<char>(v);
    }
    return picture;
}

QByteArray RenderWindowFixture::testPicture(int width, int height) {
    const auto output = CapturedProgram::run({"ffmpeg", "-loglevel", "error", "-f", "lavfi", "-i",
                                              "testsrc=size=" + std::to_string(width) + "x" + std::to_string(height),
                                              "-frames:v", "1", "-pix_fmt", "yuyv422", "-f", "rawvideo", "-"});
    if (!output || output->size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 2) {
        return QByteArray();
    }
    return QByteArray(reinterpret_cast<const char*>(output->data()), static_cast<qsizetype>(output->size()));
}

int RenderWindowFixture::greyLevel(uint8_t y) {
    return qBound(0, static_cast<int>(std::lround((y - 16) * 255.0 / 219.0)), 255);
}

bool areaHasColour(const QImage& image, const QRect& area, QRgb colour, int tolerance) {
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            if (std::abs(qRed(pixel) - qRed(colour)) > tolerance || std::abs(qGreen(pixel) - qGreen(colour)) > tolerance ||
                std::abs(qBlue(pixel) - qBlue(colour)) > tolerance) {
                return false;
            }
        }
    }
    return true;
}

} // namespace testsupport
