// Digital zoom of one cell with its mini-map, and the enlarged cell kept at full resolution.
#include <gtest/gtest.h>

#include "RenderWindowFixture.h"

namespace {

using testsupport::areaHasColour;
using testsupport::RenderWindowFixture;

// Exercises the overlays that setCellRegionContent attaches to a cell: slot 0 holds the zoomed
// region, slot 2 the search rectangle and slot 3 the mini-map. An overlay shows up with the next
// picture or, when none arrives, with a refresh that redraws the last one, and the tests cover
// both orders. What a late zoom can show depends on whether the renderer kept the whole picture or
// a converted one. The last tests follow the size at which a cell's picture is held as the
// enlarged cell changes.
const QRect kCell0(0, 0, 641, 361);
// Starts at column 641, right after cell 0, whose last column is 640.
const QRect kCell1(641, 0, 320, 180);
// The main window's colours of the search rectangle and the mini-map.
const QColor kSearchFill(255, 0, 0, 63);
const QColor kSearchBorder(192, 0, 0, 255);
const QColor kMapBorder(192, 32, 32, 255);

// Origin and extent are fractions of the picture, not pixels. For a 704 x 480 picture, (0.25,
// 0.25) with (0.5, 0.5) selects 352 x 240 pixels from (176, 120).
VideoOverlayItem zoomRegion(bool visible, QPointF origin, QPointF extent) {
    VideoOverlayItem item;
    item.visible = visible;
    item.param1 = origin;
    item.param2 = extent;
    return item;
}

// The parameters' meaning depends on the slot: a zoom puts points in the first two, the map puts
// packed colours there. The second is the border colour that the tests look for.
VideoOverlayItem miniMap() {
    VideoOverlayItem item;
    item.visible = true;
    item.param1 = QColor(255, 0, 0, 255).rgba();
    item.param2 = kMapBorder.rgba();
    item.param3 = QColor(255, 255, 255, 127).rgba();
    item.param4 = QColor(255, 255, 255, 255).rgba();
    item.param5 = 2;
    return item;
}

// Even when shown, it lies in the cell's upper left part, far from the bottom-right corner where
// the mini-map is checked.
VideoOverlayItem searchRect(bool visible) {
    VideoOverlayItem item;
    item.visible = visible;
    item.param1 = QPointF(0.1, 0.1);
    item.param2 = QPointF(0.3, 0.3);
    item.param3 = kSearchFill.rgba();
    item.param4 = kSearchBorder.rgba();
    item.param5 = 3;
    return item;
}

using D3DRenderZoomTest = RenderWindowFixture;

// The zoom is switched on and off again before anything is redrawn, so the refresh must bring back
// exactly the earlier pixels.
TEST_F(D3DRenderZoomTest, ZoomOnAndOffWithoutAPictureKeepsTheCell) {
    drawPicture(testPicture(640, 360), 640, 360, kCell0, 0);
    const QImage before = grabWindow();

    renderer_->setCellRegionContent(0, 0, zoomRegion(true, QPointF(0.25, 0.25), QPointF(0.5, 0.5)));
    renderer_->setCellRegionContent(0, 0, zoomRegion(false, QPointF(0.25, 0.25), QPointF(0.5, 0.5)));
    renderer_->refresh(kCell0, false, QString(), 0);

    EXPECT_EQ(grabWindow(), before);
}

// Whether the renderer keeps the whole pictures (playback) or converts them straight for the cell (live).
class D3DRenderStillZoomTest : public RenderWindowFixture, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        RenderWindowFixture::SetUp();
        // Set after the base set-up, which provides the renderer, and before any picture is drawn,
        // so it applies to the picture under test.
        renderer_->setKeepsWholePictures(GetParam());
    }
};

TEST_P(D3DRenderStillZoomTest, ZoomWithoutANewPictureShowsTheZoomedPartOfTheLastOne) {
    const QByteArray picture = halvesPicture(704, 480, 60, 200);
    drawPicture(picture, 704, 480, kCell0, 0);

    // Selects the right half at full height, which is the bright one. A refresh that ignored the
    // zoom would leave the dark half in the checked area.
    renderer_->setCellRegionContent(0, 0, zoomRegion(true, QPointF(0.5, 0.0), QPointF(0.5, 1.0)));
    renderer_->refresh(kCell0, false, QString(), 0);

    EXPECT_TRUE(areaHasColour(grabWindow(), QRect(0, 0, 640, 360), qRgb(greyLevel(200), greyLevel(200), greyLevel(200))));
}

INSTANTIATE_TEST_SUITE_P(KeptWholeOrConverted, D3DRenderStillZoomTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "KeptWhole" : "Converted";
                         });

// A paused playback zoomed in: one-pixel stripes, which a cell half the picture's width cannot hold, show in the
// zoomed cell because the whole picture was kept.
TEST_F(D3DRenderZoomTest, ZoomWithoutANewPictureShowsTheKeptPicturesDetail) {
    // Odd columns get luma 200 and even ones stay at 60. The index is doubled because a pixel
    // takes two bytes, luma first; the chroma bytes are left alone.
    QByteArray picture = flatPicture(640, 360, 60);
    for (int row = 0; row < 360; ++row) {
        for (int x = 1; x < 640; x += 2) {
            picture[(row * 640 + x) * 2] = char(200);
        }
    }
    // The fixture's renderer has to be in the keeping mode already, as the test does not set it.
    ASSERT_TRUE(renderer_->keepsWholePictures());
    drawPicture(picture, 640, 360, kCell1, 1);

    // A quarter of the width is 160 picture columns, spread over 320 screen columns, so each
    // stripe becomes about two pixels wide. From a picture already shrunk to the cell, the stripes
    // would have merged into a middle grey.
    renderer_->setCellRegionContent(1, 0, zoomRegion(true, QPointF(0.0, 0.0), QPointF(0.25, 1.0)));
    renderer_->refresh(kCell1, false, QString(), 1);

    const QImage screen = grabWindow();
    const QRgb light = qRgb(greyLevel(200), greyLevel(200), greyLevel(200));
    const QRgb dark = qRgb(greyLevel(60), greyLevel(60), greyLevel(60));
    int lightCount = 0;
    int darkCount = 0;
    // Samples one row at half the cell's height, pixel by pixel. An even split would give about
    // 159 of each colour; more than 106 is asked for, which leaves room for blended pixels at the
    // stripes' edges.
    for (int x = kCell1.left(); x < kCell1.left() + 318; ++x) {
        lightCount += areaHasColour(screen, QRect(x, 90, 1, 1), light) ? 1 : 0;
        darkCount += areaHasColour(screen, QRect(x, 90, 1, 1), dark) ? 1 : 0;
    }
    EXPECT_GT(lightCount, 318 / 3);
    EXPECT_GT(darkCount, 318 / 3);
}

TEST_F(D3DRenderZoomTest, ZoomedCellShowsTheZoomedPartOfANewPicture) {
    const QByteArray picture = testPicture(704, 480);
    ASSERT_FALSE(picture.isEmpty());
    // The crop is the zoom region in pixels: 704 * 0.25 = 176 and 480 * 0.25 = 120 for the origin,
    // half of each side for the size.
    const std::string reference =
        ffmpegPng(picture, 704, 480, "crop=352:240:176:120,scale=640:360:flags=neighbor", "zoomed");
    ASSERT_FALSE(reference.empty());

    // Set before the picture is drawn, so the new picture has to arrive already zoomed, with no
    // refresh.
    renderer_->setCellRegionContent(0, 0, zoomRegion(true, QPointF(0.25, 0.25), QPointF(0.5, 0.5)));
    drawPicture(picture, 704, 480, kCell0, 0);

    const double score = psnr(savePng(grabWindow().copy(0, 0, 640, 360), "drawn"), reference);
    RecordProperty("psnr_db", std::to_string(score));
    EXPECT_GE(score, 35.0);
}

TEST_F(D3DRenderZoomTest, MiniMapShowsOnlyWhileTheSearchRectangleIsHidden) {
    const QRect corner(480, 270, 160, 90);
    // The map's right border bar, inside the cell's bottom-right 160 x 90 corner.
    const QRect rightBar(637, 272, 2, 80);
    renderer_->setCellRegionContent(0, 0, zoomRegion(true, QPointF(0.25, 0.25), QPointF(0.5, 0.5)));
    renderer_->setCellRegionContent(0, 3, miniMap());
    drawPicture(flatPicture(704, 480, 40), 704, 480, kCell0, 0);
    QImage screen = grabWindow();
    // No tolerance: the border is opaque, so its exact colour must be on the screen.
    EXPECT_TRUE(areaHasColour(screen, rightBar, kMapBorder.rgb(), 0));
    EXPECT_TRUE(areaHasColour(screen, QRect(0, 0, 470, 260), qRgb(greyLevel(40), greyLevel(40), greyLevel(40))));

    // Slot 2 hides the map without touching slot 3. After the refresh the whole corner must be
    // picture grey, with no trace of the border.
    renderer_->setCellRegionContent(0, 2, searchRect(true));
    renderer_->refresh(kCell0, false, QString(), 0);
    screen = grabWindow();
    EXPECT_TRUE(areaHasColour(screen, corner, qRgb(greyLevel(40), greyLevel(40), greyLevel(40))));

    // Hiding the rectangle is enough to bring the map back; its settings were kept and are not
    // sent again.
    renderer_->setCellRegionContent(0, 2, searchRect(false));
    renderer_->refresh(kCell0, false, QString(), 0);
    EXPECT_TRUE(areaHasColour(grabWindow(), rightBar, kMapBorder.rgb(), 0));
}

// The mini-map shows the whole picture small while the cell shows its zoomed part: the zoom set before the
// picture (the zoom texture's picture) and after it on a live wall (the cell's converted picture).
class D3DRenderMiniMapTest : public RenderWindowFixture, public ::testing::WithParamInterface<bool> {};

TEST_P(D3DRenderMiniMapTest, MiniMapShowsTheWholePictureBesideTheZoomedPart) {
    const bool zoomFirst = GetParam();
    const QByteArray picture = halvesPicture(704, 480, 40, 200);
    const QRgb dark = qRgb(greyLevel(40), greyLevel(40), greyLevel(40));
    const QRgb bright = qRgb(greyLevel(200), greyLevel(200), greyLevel(200));
    // Zooms into the top-left quarter, which lies wholly in the dark half, so bright pixels can
    // come from the map alone.
    const auto zoomIn = [this] {
        renderer_->setCellRegionContent(0, 0, zoomRegion(true, QPointF(0, 0), QPointF(0.5, 0.5)));
        renderer_->setCellRegionContent(0, 3, miniMap());
    };
    if (zoomFirst) {
        zoomIn();
        drawPicture(picture, 704, 480, kCell0, 0);
    } else {
        // Switched before the picture is drawn, so that the converted picture is all the later
        // zoom and map have to work with.
        renderer_->setKeepsWholePictures(false);
        drawPicture(picture, 704, 480, kCell0, 0);
        zoomIn();
        // No new picture follows the zoom in this order, so the redraw has to be asked for.
        renderer_->refresh(kCell0, false, QString(), 0);
    }
    settle();
    const QImage screen = grabWindow();
    // The map fills 480..638 x 270..358 inside its border; the zoomed part's mark covers its top-left quarter.
    EXPECT_TRUE(areaHasColour(screen, QRect(0, 0, 470, 260), dark)) << "the zoomed part is the dark half";
    // The map's halves meet near column 559, and the samples stop short of it on both sides: 486
    // to 545 and 566 to 625. Rows from 320 on lie below the zoom mark, which ends at about row
    // 314.
    EXPECT_TRUE(areaHasColour(screen, QRect(486, 320, 60, 30), dark)) << "the map's left half";
    EXPECT_TRUE(areaHasColour(screen, QRect(566, 320, 60, 30), bright)) << "the map's right half";
}

INSTANTIATE_TEST_SUITE_P(ZoomBeforeOrAfterThePicture, D3DRenderMiniMapTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "ZoomFirst" : "PictureFirst");
                         });

class D3DRenderEnlargeTest : public RenderWindowFixture {
protected:
    void SetUp() override {
        RenderWindowFixture::SetUp();
        // Replaces the fixture's renderer with one of 36 cells. The last argument turns on enlarge
        // support, and the clamping test below passes false there.
        makeRenderer(36, true, true);
    }
};

TEST_F(D3DRenderEnlargeTest, EnlargedCellKeepsFullSizeAndGivesItBackAtTheRendererSize) {
    renderer_->setEnlargeCell(3);
    // Both cells get a 1280 x 720 picture, but only cell 3, the enlarged one, holds it at that
    // size. Cell 5 is limited to 640 x 360.
    drawPicture(flatPicture(1280, 720, 90), 1280, 720, kCell0, 3);
    drawPicture(flatPicture(1280, 720, 200), 1280, 720, kCell1, 5);
    EXPECT_EQ(renderer_->cellDrawSize(3), QSize(1280, 720));
    EXPECT_EQ(renderer_->cellDrawSize(5), QSize(640, 360));

    // Moving the enlargement shrinks cell 3 at once, before any redraw or new picture.
    renderer_->setEnlargeCell(5);
    EXPECT_EQ(renderer_->cellDrawSize(3), QSize(640, 360));
    // No new pictures are sent: both cells must still show their own grey, so neither change of
    // size may lose the picture.
    renderer_->refresh(kCell0, false, QString(), 3);
    renderer_->refresh(kCell1, false, QString(), 5);
    const QImage screen = grabWindow();
    EXPECT_TRUE(areaHasColour(screen, QRect(0, 0, 640, 360), qRgb(greyLevel(90), greyLevel(90), greyLevel(90))));
    EXPECT_TRUE(areaHasColour(screen, QRect(641, 0, 319, 179), qRgb(greyLevel(200), greyLevel(200), greyLevel(200))));
}

TEST_F(D3DRenderEnlargeTest, WithoutEnlargeSupportEveryCellIsClamped) {
    // Enlarge support is off here, so naming cell 3 as enlarged does not lift the 640 x 360 limit.
    makeRenderer(36, true, false);
    renderer_->setEnlargeCell(3);
    drawPicture(flatPicture(1280, 720, 90), 1280, 720, kCell0, 3);
    EXPECT_EQ(renderer_->cellDrawSize(3), QSize(640, 360));
}

} // namespace
