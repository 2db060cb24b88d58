// The frame path on a real window: pictures against ffmpeg's conversions, the size limits, and cells that
// keep to themselves.
#include <gtest/gtest.h>

#include "D3DDevice.h"
#include "QtMessageCapture.h"
#include "RenderWindowFixture.h"

namespace {

using testsupport::areaHasColour;
using testsupport::RenderWindowFixture;

// Cell 0 of the half-size wall on the 1280 x 720 screen: the QRect's right and bottom are taken as
// exclusive, so exactly 640 x 360 is drawn.
const QRect kCell0(0, 0, 641, 361);
// Starts one column past cell 0's undrawn last column. With its own last column and row left out,
// it draws 319 x 179: columns 641 to 959 and rows 0 to 178.
const QRect kCell1(641, 0, 320, 180);

class D3DRenderFrameTest : public RenderWindowFixture {
protected:
    // Draws unselected and without text, so that no border or lettering disturbs the pixel
    // comparisons.
    void draw(const QByteArray& picture, int width, int height, const QRect& rect, int cell) {
        renderer_->update(reinterpret_cast<const uchar*>(picture.constData()), width, height, rect, false, QString(),
                          cell);
    }
};

// Compares every pixel inside the cell with ffmpeg's conversion of the same picture, then checks
// that the column and row just outside are untouched.
TEST_F(D3DRenderFrameTest, TestPictureOnScreenEqualsFfmpegConversion) {
    const QByteArray picture = testPicture(640, 360);
    ASSERT_FALSE(picture.isEmpty());
    const QByteArray reference = ffmpegBgra(picture, 640, 360);
    ASSERT_EQ(reference.size(), 640 * 360 * 4);

    settle();
    // Taken before drawing, because the strips beyond the cell's edges are compared with it at the
    // end.
    const QImage before = importWindow();
    ASSERT_FALSE(before.isNull());
    draw(picture, 640, 360, kCell0, 0);
    settle();
    const QImage screen = importWindow();
    ASSERT_FALSE(screen.isNull());

    int worst = 0;
    for (int y = 0; y < 360; ++y) {
        for (int x = 0; x < 640; ++x) {
            // Four bytes a pixel in the order blue, green, red, alpha, rows without padding: pixel
            // (2, 1) starts at (1 * 640 + 2) * 4 = 2568.
            const auto* bgra = reinterpret_cast<const uint8_t*>(reference.constData()) + (y * 640 + x) * 4;
            const QRgb pixel = screen.pixel(x, y);
            // Keeps the largest difference in any one channel of any pixel, so a single wrong
            // pixel is enough to fail the test.
            worst = std::max({worst, std::abs(qBlue(pixel) - bgra[0]), std::abs(qGreen(pixel) - bgra[1]),
                              std::abs(qRed(pixel) - bgra[2])});
        }
    }
    EXPECT_LE(worst, 2);
    // Nothing beyond the exclusive right and bottom.
    EXPECT_EQ(screen.copy(640, 0, 1, 361), before.copy(640, 0, 1, 361));
    EXPECT_EQ(screen.copy(0, 360, 641, 1), before.copy(0, 360, 641, 1));
}

// The picture is larger than the cell in both directions, so it has to be scaled down. The
// reference is ffmpeg's nearest-neighbour scaling to the same 640 x 360.
TEST_F(D3DRenderFrameTest, LargerPictureIsScaledIntoTheTextureByPointSampling) {
    const QByteArray picture = testPicture(704, 480);
    ASSERT_FALSE(picture.isEmpty());
    const std::string reference = ffmpegPng(picture, 704, 480, "scale=640:360:flags=neighbor", "reference");
    ASSERT_FALSE(reference.empty());

    draw(picture, 704, 480, kCell0, 0);
    settle();
    const QImage screen = importWindow();
    ASSERT_FALSE(screen.isNull());
    const std::string drawn = scratch_.file("drawn.png");
    // Only the drawn area is saved, so that both files are 640 x 360 when psnr() compares them.
    ASSERT_TRUE(screen.copy(0, 0, 640, 360).save(QString::fromStdString(drawn)));

    const double score = psnr(drawn, reference);
    RecordProperty("psnr_db", std::to_string(score));
    // A score instead of a pixel-by-pixel match leaves room for places where the two scalers pick
    // different neighbouring source pixels.
    EXPECT_GE(score, 35.0);
}

// An offscreenLimit of QSize() sets no limit of the test's own, so the device's usual one applies;
// drawn tells whether the picture is expected on the screen.
struct SizeCase {
    const char* name;
    QSize offscreenLimit;
    QSize picture;
    bool drawn;
};

void PrintTo(const SizeCase& sizes, std::ostream* out) {
    *out << sizes.name;
}

class D3DRenderLimitTest : public D3DRenderFrameTest, public ::testing::WithParamInterface<SizeCase> {
protected:
    // The limit is static and would carry over into later tests; an empty QSize takes it back.
    void TearDown() override {
        RenderWindowFixture::TearDown();
        platform::D3DDevice::setOffscreenSurfaceLimitForTests(QSize());
    }
};

TEST_P(D3DRenderLimitTest, PictureLargerThanTheOffscreenSurfaceIsDroppedSilently) {
    platform::D3DDevice::setOffscreenSurfaceLimitForTests(GetParam().offscreenLimit);
    // The fixture's renderer was set up before the limit was changed, so a new one is made whose
    // device is created under it.
    makeRenderer();
    const QImage before = grabWindow();
    const QSize size = GetParam().picture;
    const QByteArray picture = flatPicture(size.width(), size.height(), 180);

    testsupport::QtMessageCapture messages;
    draw(picture, size.width(), size.height(), kCell0, 0);
    const QImage after = grabWindow();

    if (GetParam().drawn) {
        EXPECT_TRUE(areaHasColour(after, QRect(0, 0, 640, 360), qRgb(greyLevel(180), greyLevel(180), greyLevel(180))));
    } else {
        // A dropped picture leaves the window exactly as it was and writes nothing to the log,
        // unlike the device errors.
        EXPECT_EQ(after, before);
        EXPECT_TRUE(messages.messages().isEmpty()) << messages.messages().join(QLatin1Char('\n')).toStdString();
    }
}

// The usual limit is 2592 x 1944, itself still allowed. One column more is refused even at a
// height of 10, so each dimension counts and not the number of pixels. Under a limit of 1920 x
// 1200, full HD fits and 2048 x 1536 does not.
INSTANTIATE_TEST_SUITE_P(
    Sizes, D3DRenderLimitTest,
    ::testing::Values(SizeCase{"Largest", QSize(), QSize(2592, 1944), true},
                      SizeCase{"OneTooWide", QSize(), QSize(2593, 10), false},
                      SizeCase{"FallbackFullHd", QSize(1920, 1200), QSize(1920, 1080), true},
                      SizeCase{"FallbackTooLarge", QSize(1920, 1200), QSize(2048, 1536), false}),
    [](const ::testing::TestParamInfo<SizeCase>& info) { return std::string(info.param.name); });

// The second picture goes to another cell and another rectangle; the first cell's 640 x 360 pixels
// must come out identical, not merely similar.
TEST_F(D3DRenderFrameTest, DrawingOneCellLeavesTheOtherAlone) {
    draw(flatPicture(640, 360, 100), 640, 360, kCell0, 0);
    const QImage before = grabWindow();
    draw(flatPicture(320, 180, 200), 320, 180, kCell1, 1);
    const QImage after = grabWindow();

    EXPECT_EQ(after.copy(0, 0, 640, 360), before.copy(0, 0, 640, 360));
    EXPECT_TRUE(areaHasColour(after, QRect(641, 0, 319, 179), qRgb(greyLevel(200), greyLevel(200), greyLevel(200))));
}

TEST_F(D3DRenderFrameTest, RefreshWithoutAPictureChangesNothing) {
    const QImage blank = grabWindow();
    // Selection and text are asked for as well, but without a picture in the cell neither border
    // nor lettering appears.
    renderer_->refresh(kCell0, true, QStringLiteral("CAM 01"), 0);
    EXPECT_EQ(grabWindow(), blank);

    draw(flatPicture(640, 360, 100), 640, 360, kCell1, 1);
    const QImage drawn = grabWindow();
    // Cell 1 has a picture by now, yet after this call a refresh no longer draws it. The refresh
    // names cell 0's rectangle, so a picture drawn after all would show in an area that is still
    // blank.
    renderer_->resetDrawSize(-1);
    renderer_->refresh(kCell0, true, QStringLiteral("CAM 01"), 1);
    EXPECT_EQ(grabWindow(), drawn);
}

TEST_F(D3DRenderFrameTest, PictureWithAnUpsideDownRectangleIsKeptForALaterRefresh) {
    const QImage blank = grabWindow();
    // From top 100 to bottom 10 the height is 10 - 100 + 1 = -89, a rectangle in which nothing can
    // be drawn.
    const QRect upsideDown(QPoint(0, 100), QPoint(640, 10));
    draw(flatPicture(640, 360, 150), 640, 360, upsideDown, 0);
    EXPECT_EQ(grabWindow(), blank);

    // No new picture is handed over here, so the grey can only come from the one kept during the
    // update that drew nothing.
    renderer_->refresh(kCell0, false, QString(), 0);
    EXPECT_TRUE(areaHasColour(grabWindow(), QRect(0, 0, 640, 360), qRgb(greyLevel(150), greyLevel(150), greyLevel(150))));
}

// Whether the renderer keeps the whole pictures (playback) or converts them straight for the cell (live).
class D3DRenderRedrawTest : public D3DRenderFrameTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        D3DRenderFrameTest::SetUp();
        // Has to follow the base set-up, which makes renderer_, and precede the first picture,
        // which is kept in the chosen way.
        renderer_->setKeepsWholePictures(GetParam());
    }
};

// A cell that grows without a new picture shows its last picture at the new size, and at its old size again
// after shrinking back.
TEST_P(D3DRenderRedrawTest, RedrawAtAnotherSizeShowsTheLastPictureScaled) {
    // The left half is dark and the right half light, so the place of the boundary shows whether
    // the whole picture was scaled or only a part of it was shown.
    const QByteArray picture = halvesPicture(704, 480, 60, 200);
    const QRgb dark = qRgb(greyLevel(60), greyLevel(60), greyLevel(60));
    const QRgb light = qRgb(greyLevel(200), greyLevel(200), greyLevel(200));
    draw(picture, 704, 480, kCell1, 1);

    renderer_->refresh(kCell0, false, QString(), 1);
    QImage screen = grabWindow();
    // At 640 columns the halves meet at column 320. The checks stop after column 317 and start
    // again at 322, leaving out the columns where scaling may mix the two.
    EXPECT_TRUE(areaHasColour(screen, QRect(0, 0, 318, 360), dark));
    EXPECT_TRUE(areaHasColour(screen, QRect(322, 0, 318, 360), light));

    renderer_->refresh(kCell1, false, QString(), 1);
    screen = grabWindow();
    // Cell 1 draws 319 columns from 641, so the halves meet near column 800; columns 641 to 798
    // and 802 to 959 are checked.
    EXPECT_TRUE(areaHasColour(screen, QRect(641, 0, 158, 179), dark));
    EXPECT_TRUE(areaHasColour(screen, QRect(802, 0, 158, 179), light));
}

// Both ways of keeping a picture have to give the same result on the screen.
INSTANTIATE_TEST_SUITE_P(KeptWholeOrConverted, D3DRenderRedrawTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "KeptWhole" : "Converted";
                         });

TEST_F(D3DRenderFrameTest, SwappedCellsShowEachOthersPicture) {
    draw(flatPicture(640, 360, 60), 640, 360, kCell0, 0);
    draw(flatPicture(640, 360, 220), 640, 360, kCell1, 1);

    // A swap with cell 40 changes nothing: both cells still show their own picture when redrawn.
    renderer_->swapCells(0, 40);
    renderer_->refresh(kCell0, false, QString(), 0);
    renderer_->refresh(kCell1, false, QString(), 1);
    QImage screen = grabWindow();
    EXPECT_TRUE(areaHasColour(screen, QRect(0, 0, 640, 360), qRgb(greyLevel(60), greyLevel(60), greyLevel(60))));
    EXPECT_TRUE(areaHasColour(screen, QRect(641, 0, 319, 179), qRgb(greyLevel(220), greyLevel(220), greyLevel(220))));

    // The swap alone is not checked on the screen; the refreshes after it draw each cell from the
    // picture it now holds, scaled to the rectangle given.
    renderer_->swapCells(0, 1);
    renderer_->refresh(kCell0, false, QString(), 0);
    renderer_->refresh(kCell1, false, QString(), 1);
    screen = grabWindow();
    EXPECT_TRUE(areaHasColour(screen, QRect(0, 0, 640, 360), qRgb(greyLevel(220), greyLevel(220), greyLevel(220))));
    EXPECT_TRUE(areaHasColour(screen, QRect(641, 0, 319, 179), qRgb(greyLevel(60), greyLevel(60), greyLevel(60))));
}

} // namespace
