/*
 * Gives render tests a window with a renderer on it, makes YUY2 pictures to draw, and reads back
 * what is shown so that it can be measured. A test usually draws into a cell, lets the event loop
 * run the repaints, then grabs the window and compares it with a colour or with ffmpeg's
 * conversion of the same picture. ffmpeg and ImageMagick run as separate programs and exchange
 * files through the scratch folder. Their failures come back as null images, empty values or -1,
 * so callers have to check for these.
 */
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
    // The renderer was given a plain pointer to the window, so it goes first.
    renderer_.reset();
    window_.reset();
}

void RenderWindowFixture::makeRenderer(int cellCount, bool halfSize, bool enlargeSupport) {
    // Without this the new renderer would be built while the old one still sat on the same window,
    // as the assignment below destroys the old one only afterwards.
    renderer_.reset();
    renderer_ = std::make_unique<D3DRender>(window_.get(), cellCount, halfSize, enlargeSupport);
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
    // Waiting for the program does not run the window's posted events, so a picture just presented
    // needs settle() before this call.
    if (!import.waitForFinished(30000) || import.exitCode() != 0) {
        return QImage();
    }
    return QImage(QString::fromStdString(path)).convertToFormat(QImage::Format_RGB32);
}

QByteArray RenderWindowFixture::flatPicture(int width, int height, uint8_t y, uint8_t u, uint8_t v) {
    QByteArray picture(width * height * 2, Qt::Uninitialized);
    // Each step writes one pixel pair as Y, U, Y, V. Bytes beyond the last whole pair stay
    // uninitialized, so width * height should be even.
    for (int i = 0; i + 3 < picture.size(); i += 4) {
        picture[i] = static_cast<char>(y);
        picture[i + 1] = static_cast<char>(u);
        picture[i + 2] = static_cast<char>(y);
        picture[i + 3] = static_cast<char>(v);
    }
    return picture;
}

QByteArray RenderWindowFixture::halvesPicture(int width, int height, uint8_t left, uint8_t right) {
    QByteArray picture = flatPicture(width, height, left);
    for (int row = 0; row < height; ++row) {
        for (int x = width / 2; x < width; ++x) {
            // Only the Y byte of a pixel is replaced, so the neutral U and V remain and the half
            // stays grey. In a picture 8 wide, row 0 changes at bytes 8, 10, 12 and 14.
            picture[(row * width + x) * 2] = static_cast<char>(right);
        }
    }
    return picture;
}

void RenderWindowFixture::drawPicture(const QByteArray& picture, int width, int height, const QRect& rect, int cell) {
    renderer_->update(reinterpret_cast<const uchar*>(picture.constData()), width, height, rect, false, QString(), cell);
}

QByteArray RenderWindowFixture::testPicture(int width, int height, const std::string& source) {
    const auto output = CapturedProgram::run({"ffmpeg", "-loglevel", "error", "-f", "lavfi", "-i",
                                              source + "=size=" + std::to_string(width) + "x" + std::to_string(height),
                                              "-frames:v", "1", "-pix_fmt", "yuyv422", "-f", "rawvideo", "-"});
    // A short or failed output becomes an empty array, so no test draws from a buffer smaller than
    // its picture. 640 x 480 must give 614400 bytes.
    if (!output || output->size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 2) {
        return QByteArray();
    }
    return QByteArray(reinterpret_cast<const char*>(output->data()), static_cast<qsizetype>(output->size()));
}

// Stretches 16 to 235 onto 0 to 255 and clamps what lies outside: 16 gives 0, 126 gives 128, 235
// gives 255, and 0 would give -19 but is held at 0.
int RenderWindowFixture::greyLevel(uint8_t y) {
    return qBound(0, static_cast<int>(std::lround((y - 16) * 255.0 / 219.0)), 255);
}

QByteArray RenderWindowFixture::ffmpegBgra(const QByteArray& yuyv, int width, int height, const std::string& filter) {
    const std::string input = scratch_.write("frame.yuv", yuyv.toStdString());
    // Raw video has no header, so format and size must stand before the input they describe.
    std::vector<std::string> arguments = {"ffmpeg", "-loglevel", "error", "-f", "rawvideo", "-pix_fmt", "yuyv422", "-s",
                                          std::to_string(width) + "x" + std::to_string(height), "-i", input};
    if (!filter.empty()) {
        arguments.insert(arguments.end(), {"-vf", filter});
    }
    arguments.insert(arguments.end(), {"-pix_fmt", "bgra", "-f", "rawvideo", "-"});
    const auto output = CapturedProgram::run(arguments);
    // The length is not checked against width and height, because a filter may change the
    // picture's size.
    return output ? QByteArray(reinterpret_cast<const char*>(output->data()), qsizetype(output->size())) : QByteArray();
}

// The name is used for both the input and the PNG, and savePng() forms its path the same way.
// ffmpeg is not told to overwrite, so each picture of a test needs its own name.
std::string RenderWindowFixture::ffmpegPng(const QByteArray& yuyv, int width, int height, const std::string& filter,
                                           const std::string& name) {
    const std::string input = scratch_.write(name + ".yuv", yuyv.toStdString());
    const std::string output = scratch_.file(name + ".png");
    std::vector<std::string> arguments = {"ffmpeg", "-loglevel", "error", "-f", "rawvideo", "-pix_fmt", "yuyv422", "-s",
                                          std::to_string(width) + "x" + std::to_string(height), "-i", input};
    if (!filter.empty()) {
        arguments.insert(arguments.end(), {"-vf", filter});
    }
    arguments.insert(arguments.end(), {"-frames:v", "1", output});
    return CapturedProgram::run(arguments) ? output : std::string();
}

double RenderWindowFixture::psnr(const std::string& first, const std::string& second) {
    QProcess compare;
    compare.start(QStringLiteral("compare"), {QStringLiteral("-metric"), QStringLiteral("PSNR"),
                                             QString::fromStdString(first), QString::fromStdString(second),
                                             QStringLiteral("null:")});
    // The exit code is not looked at, since compare also returns non-zero when the images merely
    // differ. A real error shows up as text that is not a number and ends as -1.
    if (!compare.waitForFinished(30000)) {
        return -1;
    }
    const QString result = QString::fromUtf8(compare.readAllStandardError()).trimmed();
    if (result == QStringLiteral("inf")) {
        return 1000;
    }
    bool ok = false;
    // A second figure in brackets may follow the value, so only the first word is read: "38.12
    // (0.3812)" gives 38.12.
    const double value = result.section(QLatin1Char(' '), 0, 0).toDouble(&ok);
    return ok ? value : -1;
}

std::string RenderWindowFixture::savePng(const QImage& image, const std::string& name) {
    const std::string path = scratch_.file(name + ".png");
    return image.save(QString::fromStdString(path)) ? path : std::string();
}

// Stops at the first pixel that is off. A difference equal to the tolerance still passes, alpha is
// ignored, and an empty area counts as matching. The area must lie inside the image.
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
