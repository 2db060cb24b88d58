// Images from files in place of pictures: status images read relative to the working directory, and the
// visual-range still image handed over as bytes from a camera.
#include <QBuffer>
#include <QDir>

#include <gtest/gtest.h>

#include "CapturedProgram.h"
#include "QtMessageCapture.h"
#include "RenderWindowFixture.h"

namespace {

using testsupport::areaHasColour;
using testsupport::RenderWindowFixture;

// Draws 640 x 360 pixels, the last column and row being left out, which puts kCentre in the
// middle.
const QRect kCell0(0, 0, 641, 361);
const QPoint kCentre(320, 180);
// The kind of status image that is read from videoloss.png.
constexpr int kVideoLoss = 2;

class D3DRenderImageTest : public RenderWindowFixture {
protected:
    // The renderer looks for its status images relative to the working directory, so each test
    // runs in its own scratch folder and sees only the images it puts there.
    void SetUp() override {
        RenderWindowFixture::SetUp();
        // Has to be read before the change of folder, or TearDown() would have nothing to go back
        // to.
        previousFolder_ = QDir::currentPath();
        QDir::setCurrent(QString::fromStdString(scratch_.path()));
        // A relative path, so it is created inside the scratch folder only because the working
        // directory was changed first.
        QDir().mkpath(QStringLiteral("images/ViewItem"));
    }

    void TearDown() override {
        // The working directory belongs to the whole process; without this, later tests would run
        // in this test's folder.
        QDir::setCurrent(previousFolder_);
        RenderWindowFixture::TearDown();
    }

    static bool drawImageFile(const std::string& path, const std::string& colour) {
        // ImageMagick's xc: source gives an image of one plain colour. A run without a result
        // gives false, which the tests assert on before they draw.
        return testsupport::CapturedProgram::run({"convert", "-size", "100x100", "xc:" + colour, path}).has_value();
    }

    // Writes the image into memory in the given format, giving the same kind of bytes a camera
    // would hand over as a file.
    static QByteArray encoded(const QImage& image, const char* format) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, format);
        return bytes;
    }

    // Passes on the renderer's answer: 1 when the image is shown, 0 when the bytes are refused.
    int showVisualRange(const QByteArray& bytes) {
        return renderer_->updateVisualRange(reinterpret_cast<const uchar*>(bytes.constData()),
                                            static_cast<int>(bytes.size()), kCell0, 0);
    }

    QString previousFolder_;
};

TEST_F(D3DRenderImageTest, VideoLossImageFillsTheCell) {
    ASSERT_TRUE(drawImageFile("images/ViewItem/videoloss.png", "blue"));
    drawPicture(flatPicture(640, 360, 120), 640, 360, kCell0, 0);

    renderer_->updateErrorImage(kVideoLoss, kCell0, false, QString(), 0);

    // The file is only 100 x 100, so drawn at its own size from the cell's corner it would not
    // reach (320, 180); blue here means that it was stretched.
    const QRgb centre = grabWindow().pixel(kCentre);
    EXPECT_NEAR(qRed(centre), 0, 8);
    EXPECT_NEAR(qGreen(centre), 0, 8);
    EXPECT_NEAR(qBlue(centre), 255, 8);
}

TEST_F(D3DRenderImageTest, KindWithoutImageLeavesTheLastPicture) {
    drawPicture(flatPicture(640, 360, 120), 640, 360, kCell0, 0);
    const QImage before = grabWindow();

    // Kind 3 has no image. The selection and the text are passed to show that they are not drawn
    // over the old picture either.
    renderer_->updateErrorImage(3, kCell0, true, QStringLiteral("CAM 01"), 0);

    EXPECT_EQ(grabWindow(), before);
}

TEST_F(D3DRenderImageTest, MissingImageIsLoggedAndChangesNothing) {
    drawPicture(flatPicture(640, 360, 120), 640, 360, kCell0, 0);
    const QImage before = grabWindow();

    testsupport::QtMessageCapture messages;
    // No file was created for kind 0, so loading fails: the window keeps its picture and the log
    // names the failure.
    renderer_->updateErrorImage(0, kCell0, false, QString(), 0);

    EXPECT_EQ(grabWindow(), before);
    EXPECT_TRUE(messages.messages().join(QLatin1Char('\n')).contains(QLatin1String("initErrorTexture failed")));
}

TEST_F(D3DRenderImageTest, ImageAppearingLaterIsLoadedOnItsNextUse) {
    // Fails because the file does not exist yet. The failure must not be remembered, or the second
    // call would not load the file created in between.
    renderer_->updateErrorImage(kVideoLoss, kCell0, false, QString(), 0);
    ASSERT_TRUE(drawImageFile("images/ViewItem/videoloss.png", "red"));

    renderer_->updateErrorImage(kVideoLoss, kCell0, false, QString(), 0);

    EXPECT_TRUE(areaHasColour(grabWindow(), QRect(kCentre, QSize(1, 1)), qRgb(255, 0, 0), 8));
}

TEST_F(D3DRenderImageTest, VisualRangeImageStaysUntilTheModeIsSwitchedOff) {
    QImage red(200, 100, QImage::Format_RGB32);
    red.fill(Qt::red);
    QImage green(200, 100, QImage::Format_RGB32);
    green.fill(Qt::green);

    // Showing the first image also switches the mode on, which is why the green one further down
    // is accepted with 1 but not shown.
    EXPECT_EQ(showVisualRange(encoded(red, "PNG")), 1);
    EXPECT_TRUE(areaHasColour(grabWindow(), QRect(kCentre, QSize(1, 1)), qRgb(255, 0, 0), 8));
    // While the mode is on, the image is not read again.
    EXPECT_EQ(showVisualRange(encoded(green, "PNG")), 1);
    EXPECT_TRUE(areaHasColour(grabWindow(), QRect(kCentre, QSize(1, 1)), qRgb(255, 0, 0), 8));

    // Leaving the mode drops the red image, so the next call reads its bytes again.
    renderer_->setVisualRangeMode(false);
    EXPECT_EQ(showVisualRange(encoded(green, "JPEG")), 1);
    // JPEG does not keep colours exactly, hence the wider tolerance than for the PNG.
    EXPECT_TRUE(areaHasColour(grabWindow(), QRect(kCentre, QSize(1, 1)), qRgb(0, 255, 0), 12));
}

struct RefusedImage {
    const char* name;
    // Made when the test runs, once the application is there.
    QByteArray (*bytes)();
};

void PrintTo(const RefusedImage& refused, std::ostream* out) {
    *out << refused.name;
}

class D3DRenderRefusedImageTest : public D3DRenderImageTest, public ::testing::WithParamInterface<RefusedImage> {};

TEST_P(D3DRenderRefusedImageTest, CameraBytesThatCannotBeShownGiveZero) {
    drawPicture(flatPicture(640, 360, 120), 640, 360, kCell0, 0);
    // Taken with an ordinary picture in the cell, so the test can tell that refused bytes leave
    // both the screen and the cell's draw size alone.
    const QImage before = grabWindow();

    EXPECT_EQ(showVisualRange(GetParam().bytes()), 0);

    EXPECT_EQ(grabWindow(), before);
    // Still the size of the last picture: a refused image must not leave its own size behind.
    EXPECT_EQ(renderer_->cellDrawSize(0), QSize(640, 360));
}

// Gives a valid PNG of exactly this size, so the cases built from it differ from a usable image
// only in their dimensions or their length.
QByteArray pngOfSize(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// CutShort keeps 40 bytes: the PNG signature and header chunk take 33, so the size can be read but
// the pixels are missing. The last two images are each one pixel over the limit of 2592 x 1944 in
// one direction and tiny in the other.
INSTANTIATE_TEST_SUITE_P(
    Cases, D3DRenderRefusedImageTest,
    ::testing::Values(RefusedImage{"NotAnImage", [] { return QByteArray("this is no picture at all"); }},
                      RefusedImage{"CutShort", [] { return pngOfSize(200, 100).left(40); }},
                      RefusedImage{"WiderThanTheOffscreenSurface", [] { return pngOfSize(2593, 8); }},
                      RefusedImage{"TallerThanTheOffscreenSurface", [] { return pngOfSize(8, 1945); }}),
    [](const ::testing::TestParamInfo<RefusedImage>& info) { return std::string(info.param.name); });

} // namespace
