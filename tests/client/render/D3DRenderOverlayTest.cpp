// The overlays the renderer draws itself: the cell's text and the selection border, in the language's font;
// the text fitted to a cell; the window-wide spare shapes.
#include <QFontMetrics>

#include <gtest/gtest.h>

#include "D3DDevice.h"
#include "D3DResult.h"
#include "RenderWindowFixture.h"
#include "ScopedDataFolder.h"
#include "core/IfGlobalObjects.h"

namespace {

using testsupport::areaHasColour;
using testsupport::RenderWindowFixture;

// A cell away from the window's edges.
const QRect kCell7(213, 120, 214, 121);
// Fully opaque, so it can be compared directly with what QImage::pixel() returns for an image
// without transparency.
constexpr QRgb kGreen = 0xFF00FF00;

class D3DRenderOverlayTest : public RenderWindowFixture {
protected:
    // The dark grey picture contains no pure green, so any such pixel in the cell comes from the
    // text or the border.
    void draw(bool selected, const QString& text) {
        const QByteArray picture = flatPicture(320, 180, 40);
        renderer_->update(reinterpret_cast<const uchar*>(picture.constData()), 320, 180, kCell7, selected, text, 7);
    }

    // Counts exact matches only: smoothed glyph edges are blended with the picture and left out.
    // The area has to lie within the image.
    static int pureGreenPixels(const QImage& image, const QRect& area) {
        int count = 0;
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x) {
                count += image.pixel(x, y) == kGreen ? 1 : 0;
            }
        }
        return count;
    }
};

TEST_F(D3DRenderOverlayTest, TextIsDrawnInGreenAtTheCellsCorner) {
    draw(false, QStringLiteral("CAM 01"));
    const QImage screen = grabWindow();
    // Asks only for some solid green near the corner, since the exact number of pixels depends on
    // the font.
    EXPECT_GT(pureGreenPixels(screen, QRect(kCell7.topLeft(), QSize(80, 20))), 10);
    // Nothing selected, so no border.
    EXPECT_EQ(pureGreenPixels(screen, QRect(kCell7.left(), kCell7.bottom() - 2, kCell7.width(), 3)), 0);
}

TEST_F(D3DRenderOverlayTest, SelectedCellGetsAGreenBorder) {
    draw(true, QString());
    const QImage screen = grabWindow();
    const QRgb green = kGreen;
    // The cell's last column is not drawn, so the top edge is checked over 213 of the 214 columns;
    // the left edge is shortened by a row in the same way.
    EXPECT_TRUE(areaHasColour(screen, QRect(kCell7.left(), kCell7.top(), kCell7.width() - 1, 1), green, 0));
    EXPECT_TRUE(areaHasColour(screen, QRect(kCell7.left(), kCell7.top(), 1, kCell7.height() - 1), green, 0));
    // Inside the border the picture stays.
    EXPECT_TRUE(areaHasColour(screen, QRect(kCell7.left() + 4, kCell7.top() + 4, 100, 100),
                              qRgb(greyLevel(40), greyLevel(40), greyLevel(40))));
}

// The renderer's metrics are compared with Qt's own for the same family at 18 pixels, once for
// each family, so a change of family has to take effect at once.
TEST_F(D3DRenderOverlayTest, FontFamilyGivesTheTextMetrics) {
    for (const QString& family : {QStringLiteral("DejaVu Sans Mono"), QStringLiteral("Roboto")}) {
        renderer_->setFontFamily(family);
        QFont font(family);
        font.setPixelSize(18);
        const QFontMetrics metrics(font);
        // Integer division: an average width of 11 gives a half width of 5.
        EXPECT_EQ(renderer_->halfCharWidth(), metrics.averageCharWidth() / 2) << family.toStdString();
        EXPECT_EQ(renderer_->lineHeight(), metrics.height()) << family.toStdString();
    }
}

TEST_F(D3DRenderOverlayTest, LanguageCommandGivesTheFontFamily) {
    // Repeats the renderer's calculation for a family, giving half the average character width and
    // the line height as one pair to compare.
    const auto metricsOf = [](const QString& family) {
        QFont font(family);
        font.setPixelSize(18);
        const QFontMetrics metrics(font);
        return std::make_pair(metrics.averageCharWidth() / 2, metrics.height());
    };
    // The client's log, which names each missing translation, in a folder of the test's own.
    const testsupport::ScopedDataFolder data;
    IfGlobalObjects* globals = IfGlobalObjects::getInstance();
    // The language command changes the family that getFontFamily() returns; the renderer made
    // afterwards takes its font from there.
    globals->recvCmd(1006, QStringLiteral("Language=English"));
    const auto roboto = metricsOf(globals->getFontFamily());
    makeRenderer();
    EXPECT_EQ(std::make_pair(renderer_->halfCharWidth(), renderer_->lineHeight()), roboto);

    // A rebuilt device takes the family of the language now in force.
    globals->recvCmd(1006, QStringLiteral("Language=Arabic"));
    const auto arabic = metricsOf(globals->getFontFamily());
    // With equal metrics the last check would pass even if the renderer had kept its old font.
    ASSERT_NE(arabic, roboto);
    // Makes the next update rebuild the device, and the font with it; draw() below is called for
    // that effect, not for its picture.
    platform::D3DDevice::injectCooperativeLevel(window_.get(), platform::kD3DErrDeviceNotReset);
    draw(false, QString());
    EXPECT_EQ(std::make_pair(renderer_->halfCharWidth(), renderer_->lineHeight()), arabic);
}

// The fitted text for a rectangle of c characters and n lines, c and n taken from the renderer's metrics.
struct FitCase {
    // The texts are functions because their length depends on the number of characters that fit,
    // known only when the test runs. Both get the same number, and lines is the count of whole
    // lines the rectangle has room for.
    const char* name;
    int lines;
    QString (*text)(int characters);
    QString (*expected)(int characters);
};

void PrintTo(const FitCase& fit, std::ostream* out) {
    *out << fit.name;
}

class D3DRenderFitTextTest : public RenderWindowFixture, public ::testing::WithParamInterface<FitCase> {};

TEST_P(D3DRenderFitTextTest, TextIsCutToTheRectangle) {
    const int halfWidth = renderer_->halfCharWidth();
    const int lineHeight = renderer_->lineHeight();
    // Both metrics must be positive: the width is divided by one below, and the rectangle's height
    // is built from the other.
    ASSERT_GT(halfWidth, 0);
    ASSERT_GT(lineHeight, 0);
    // Room for 20 characters (counted in half widths, rounded down to even) and for the case's lines and
    // part of one more.
    const QRect rect(10, 10, 21 * halfWidth, GetParam().lines * lineHeight + lineHeight / 2);
    // Repeats the renderer's count: 21 half widths, halved and doubled again in integers, give 20.
    // The assertion after it keeps the cases' worked lengths valid.
    const int characters = (rect.width() / halfWidth) / 2 * 2;
    ASSERT_EQ(characters, 20);

    EXPECT_EQ(renderer_->fitTextToRect(GetParam().text(characters), rect), GetParam().expected(characters));
}

QString letters(QChar letter, int count) {
    return QString(count, letter);
}

// In the first case 14 letters and "\nb\nc\n" make 19 characters, fewer than 20, so the text stays
// whole although it has more lines than the two that fit. In the single-line case 40 letters
// become 20 and a line break is added.
INSTANTIATE_TEST_SUITE_P(
    Cases, D3DRenderFitTextTest,
    ::testing::Values(
        FitCase{"ShortTextIsWholeEvenWithMoreLinesThanFit", 2,
                [](int c) { return letters(QLatin1Char('a'), c - 6) + QStringLiteral("\nb\nc\n"); },
                [](int c) { return letters(QLatin1Char('a'), c - 6) + QStringLiteral("\nb\nc\n"); }},
        FitCase{"LongTextKeepsTheLinesThatFitEachCut", 2,
                [](int c) {
                    // Lines of 23, 21 and 4 letters, too long as a whole, so the text goes through
                    // the cutting line by line.
                    return letters(QLatin1Char('a'), c + 3) + QLatin1Char('\n') + letters(QLatin1Char('b'), c + 1) +
                           QLatin1Char('\n') + letters(QLatin1Char('c'), 4);
                },
                [](int c) {
                    // Each of the two lines that fit is cut to 20 letters and ends with a line
                    // break; the third is dropped, though it is short enough.
                    return letters(QLatin1Char('a'), c) + QLatin1Char('\n') + letters(QLatin1Char('b'), c) +
                           QLatin1Char('\n');
                }},
        FitCase{"LongSingleLineIsCut", 1, [](int c) { return letters(QLatin1Char('x'), c * 2); },
                [](int c) { return letters(QLatin1Char('x'), c) + QLatin1Char('\n'); }},
        FitCase{"EmptyText", 2, [](int) { return QString(); }, [](int) { return QString(); }}),
    [](const ::testing::TestParamInfo<FitCase>& info) { return std::string(info.param.name); });

TEST_F(D3DRenderOverlayTest, RectangleWithoutHeightTakesNoText) {
    EXPECT_EQ(renderer_->fitTextToRect(QStringLiteral("CAM 01"), QRect(0, 0, 300, 0)), QString());
    // A rectangle without width has room for no characters, so its height does not help.
    EXPECT_EQ(renderer_->fitTextToRect(QStringLiteral("CAM 01"), QRect(0, 0, 0, 300)), QString());
}

// A cell large enough for the spare shapes, away from the window's edges.
const QRect kSetupCell(100, 100, 400, 300);
// Four clearly different opaque colours, so a pixel tells which of an item's values it was drawn
// with.
constexpr QRgb kShade = 0xFFFF0000;
constexpr QRgb kFrame = 0xFF0000FF;
constexpr QRgb kArrowColour = 0xFF00FFFF;
constexpr QRgb kLineColour = 0xFFFF00FF;

// What the four values mean depends on the number of the spare region the item is given to. A
// left-out p4 stays an invalid QVariant.
VideoOverlayItem spareItem(const QVariant& p1, const QVariant& p2, const QVariant& p3, const QVariant& p4 = {}) {
    VideoOverlayItem item;
    item.visible = true;
    item.param1 = p1;
    item.param2 = p2;
    item.param3 = p3;
    item.param4 = p4;
    return item;
}

// A seven-point arrow around (x, y) pointing right.
QPolygon arrowAt(int x, int y) {
    // For (100, 200) the shaft covers columns 90 to 100 and rows 197 to 203, and the tip is at
    // (110, 200). The tests look at columns 95 to 100 and rows 199 to 201, which lie inside the
    // arrow.
    return QPolygon({QPoint(x - 10, y - 3), QPoint(x, y - 3), QPoint(x, y - 8), QPoint(x + 10, y), QPoint(x, y + 8),
                     QPoint(x, y + 3), QPoint(x - 10, y + 3)});
}

QVariantList crossLineValues(int count) {
    // A full list has nine values, among them two handle rectangles and two arrows, at (100, 200)
    // and (250, 200).
    const QVariantList all = {0,         QRect(10, 100, 20, 20), QRect(300, 100, 20, 20), QVariant::fromValue(arrowAt(100, 200)),
                              true,      false,                  QVariant::fromValue(arrowAt(250, 200)), false,
                              true};
    // Takes the values from the front, so a count of 8 leaves out only the last one, while the
    // handles and arrows are still in the list.
    return all.mid(0, count);
}

class D3DRenderSpareRegionTest : public RenderWindowFixture {
protected:
    void SetUp() override {
        RenderWindowFixture::SetUp();
        // Needed for the shade: with region drawing off, the cell shows the plain picture.
        renderer_->setRegionDrawing(true);
    }

    QImage drawCell() {
        // Setting a region's content is not enough to see it; the shapes are drawn along with a
        // picture, so each test sets its regions first and then calls this.
        drawPicture(flatPicture(400, 300, 40), 400, 300, kSetupCell, 0);
        return grabWindow();
    }

    // Shapes are given relative to the cell but the screen is read relative to the window: (50,
    // 40) in the cell is (150, 140) in the window.
    static QRect inCell(int x, int y, int width, int height) {
        return QRect(kSetupCell.left() + x, kSetupCell.top() + y, width, height);
    }

    // What the picture looks like where no shape covers it.
    const QRgb grey_ = qRgb(greyLevel(40), greyLevel(40), greyLevel(40));
};

TEST_F(D3DRenderSpareRegionTest, ShadeCoversTheCellOutsideTheAreaWhichKeepsThePicture) {
    // The area covers columns 50 to 149 and rows 40 to 119 of the cell. The checks keep a few
    // pixels away from its edges, where the frame is drawn.
    renderer_->setRegionContent(0, spareItem(QRect(50, 40, 100, 80), kShade, kFrame));
    const QImage screen = drawCell();

    EXPECT_TRUE(areaHasColour(screen, inCell(0, 0, 48, 290), kShade, 0));     // left of the area
    EXPECT_TRUE(areaHasColour(screen, inCell(152, 0, 240, 290), kShade, 0));  // right of it
    EXPECT_TRUE(areaHasColour(screen, inCell(52, 0, 96, 38), kShade, 0));     // above it
    EXPECT_TRUE(areaHasColour(screen, inCell(52, 122, 96, 170), kShade, 0));  // below it
    EXPECT_TRUE(areaHasColour(screen, inCell(53, 43, 94, 74), grey_));       // inside, within the frame
    // The first two columns of the area belong to the frame, which is drawn in the item's third
    // colour value.
    EXPECT_TRUE(areaHasColour(screen, inCell(50, 60, 2, 40), kFrame, 0));
}

TEST_F(D3DRenderSpareRegionTest, ShadeOffWithoutRegionDrawing) {
    renderer_->setRegionContent(0, spareItem(QRect(50, 40, 100, 80), kShade, kFrame));
    // The content stays set and only the switch changes, so the grey over the whole cell shows
    // that the switch alone decides.
    renderer_->setRegionDrawing(false);
    EXPECT_TRUE(areaHasColour(drawCell(), inCell(0, 0, 398, 290), grey_));
}

TEST_F(D3DRenderSpareRegionTest, CrossLineWithAShortListDrawsOnlyItsLineAndEndsTheShapes) {
    // One value short of a full list: the line itself is still drawn, but its handles and arrows
    // are not.
    renderer_->setRegionContent(10, spareItem(QVariant::fromValue(QPolygon({QPoint(20, 20), QPoint(300, 20)})),
                                              kArrowColour, kLineColour, crossLineValues(8)));
    // This list is full, so the line would be drawn if the short list of region 10 had not ended
    // the drawing of the shapes that come after it.
    renderer_->setRegionContent(11, spareItem(QVariant::fromValue(QPolygon({QPoint(20, 250), QPoint(300, 250)})),
                                              kArrowColour, kLineColour, crossLineValues(9)));
    const QImage screen = drawCell();

    EXPECT_TRUE(areaHasColour(screen, inCell(40, 20, 200, 1), kLineColour, 0));
    EXPECT_TRUE(areaHasColour(screen, inCell(12, 102, 16, 16), grey_));    // no handle
    EXPECT_TRUE(areaHasColour(screen, inCell(95, 199, 6, 3), grey_));      // no arrow
    EXPECT_TRUE(areaHasColour(screen, inCell(40, 250, 200, 1), grey_));    // spare 11 not drawn
}

TEST_F(D3DRenderSpareRegionTest, CrossLineWithAFullListDrawsHandlesAndArrows) {
    // The same two lines as with the short list, but both lists are complete, so everything that
    // was missing there has to appear.
    renderer_->setRegionContent(10, spareItem(QVariant::fromValue(QPolygon({QPoint(20, 20), QPoint(300, 20)})),
                                              kArrowColour, kLineColour, crossLineValues(9)));
    renderer_->setRegionContent(11, spareItem(QVariant::fromValue(QPolygon({QPoint(20, 250), QPoint(300, 250)})),
                                              kArrowColour, kLineColour, crossLineValues(9)));
    const QImage screen = drawCell();

    // The handle covers columns 10 to 29 and rows 100 to 119 and is filled with the line's colour;
    // the check stays two pixels inside.
    EXPECT_TRUE(areaHasColour(screen, inCell(12, 102, 16, 16), kLineColour, 0));
    EXPECT_TRUE(areaHasColour(screen, inCell(95, 199, 6, 3), kArrowColour, 0));  // first arrow: colour A
    EXPECT_TRUE(areaHasColour(screen, inCell(245, 199, 6, 3), kLineColour, 0));  // second arrow: colour B
    // Region 11 is reached this time, because the list before it was complete.
    EXPECT_TRUE(areaHasColour(screen, inCell(40, 250, 200, 1), kLineColour, 0));
}

// The program folder's focus-point marker: opaque white is transparent, the marker's colour is drawn.
TEST_F(D3DRenderSpareRegionTest, FocusPointIsDrawnWithoutItsWhiteBackground) {
    // Only the position of the rectangle matters: it is 1 x 1, yet the marker is drawn at its own
    // size and still shows its colour 15 pixels further on.
    renderer_->setRegionContent(8, spareItem(QRect(30, 40, 1, 1), QVariant(), QVariant()));
    const QImage screen = drawCell();

    EXPECT_TRUE(areaHasColour(screen, inCell(30, 40, 4, 4), grey_));             // white corner: see-through
    // Checked without tolerance: the marker's opaque pixels are copied as they are and not blended
    // with the picture.
    EXPECT_TRUE(areaHasColour(screen, inCell(30 + 15, 40 + 15, 3, 3), qRgb(0xFF, 0xC8, 0x00), 0));
}

TEST_F(D3DRenderSpareRegionTest, DashedBorderLeavesGapsShowingTheFill) {
    // Differs from both the frame and the grey picture, so a gap showing the fill cannot be
    // mistaken for a gap showing the picture.
    constexpr QRgb kFill = 0xFF204060;
    // 100 pixels wide: dashes 20..29, 34..43, ...; 50 high.
    renderer_->setRegionContent(9, spareItem(QRect(20, 20, 100, 50), kFill, kFrame));
    const QImage screen = drawCell();

    EXPECT_TRUE(areaHasColour(screen, inCell(20, 20, 10, 2), kFrame, 0));
    // The first dash ends at column 29 and the next starts at 34, so columns 30 to 33 have to show
    // the fill.
    EXPECT_TRUE(areaHasColour(screen, inCell(30, 20, 4, 2), kFill, 0));
    // The rectangle ends before row 70, so its two-pixel bottom border lies in rows 68 and 69,
    // with dashes at the same columns as on top.
    EXPECT_TRUE(areaHasColour(screen, inCell(34, 68, 10, 2), kFrame, 0));  // bottom edge
    EXPECT_TRUE(areaHasColour(screen, inCell(40, 30, 40, 20), kFill, 0));
}

} // namespace
