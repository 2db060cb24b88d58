// The digital PTZ overlay on a 600 x 400 widget and its mini-map, driven with real mouse and wheel events:
// zoom steps, zoom drags with the screen's aspect, panning, the search rectangle and the mini-map's clicks,
// drags and painting.
#include <gtest/gtest.h>

#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

#include "preview_playback/UiDigitalPtz.h"
#include "preview_playback/UiDigitalPtzSub.h"

namespace {

// Positions in the tests turn into fractions of the picture by division by these sizes: x 150 is
// 0.25 and y 40 is 0.1.
constexpr int kWidth = 600;
constexpr int kHeight = 400;
constexpr double kTolerance = 1e-6;
// Qt counts wheel angles in eighths of a degree, and 120 is one notch of a usual mouse wheel.
constexpr int kWheelIn = 120;
constexpr int kWheelOut = -120;

// The event goes directly to the widget and is handled before this returns. The default position
// lies far from the middle, so a zoom about the pointer would give other origins than the tests
// expect.
void wheel(QWidget* widget, int delta, QPoint at = QPoint(10, 10)) {
    QWheelEvent event(QPointF(at), QPointF(widget->mapToGlobal(at)), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(widget, &event);
}

// There is a single move event, already at the end point, so a drag's whole distance arrives in
// one step.
void drag(QWidget* widget, QPoint from, QPoint to) {
    QTest::mousePress(widget, Qt::LeftButton, Qt::NoModifier, from);
    QTest::mouseMove(widget, to);
    QTest::mouseRelease(widget, Qt::LeftButton, Qt::NoModifier, to);
}

// A macro and not a function, so that a failure is reported at the line of the test. It evaluates
// its first argument twice, which is harmless for the getters used here.
#define EXPECT_POINT_NEAR(actual, expectedX, expectedY)                                                           \
    do {                                                                                                          \
        EXPECT_NEAR((actual).x(), (expectedX), kTolerance);                                                       \
        EXPECT_NEAR((actual).y(), (expectedY), kTolerance);                                                       \
    } while (false)

class DigitalPtz : public ::testing::Test {
protected:
    // The overlay has to be shown because Qt counts a child widget as visible only while its
    // parents are.
    void SetUp() override {
        overlay.resize(kWidth, kHeight);
        overlay.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&overlay));
    }

    // The getter accepts null for the half that is not wanted. Its result is ignored because the
    // tests also read the state while nothing is zoomed.
    QPointF origin() const {
        QPointF value;
        overlay.getZoomState(&value, nullptr);
        return value;
    }

    QPointF ratio() const {
        QPointF value;
        overlay.getZoomState(nullptr, &value);
        return value;
    }

    // The height of a zoom band of that width: the band keeps the aspect of the screen.
    int bandHeight(int width) const {
        const QSize screen = overlay.screen()->geometry().size();
        // Multiplies before dividing, since these are integers: on a 1920 x 1080 screen a width of
        // 120 gives 129600 / 1920 = 67, while dividing first would give 0.
        return width * screen.height() / screen.width();
    }

    UiDigitalPtz overlay{nullptr};
};

// One step in multiplies the ratio, the visible share of the picture, by 0.9. To keep the centre,
// the origin moves by half of what was lost: (1 - 0.9) / 2 = 0.05.
TEST_F(DigitalPtz, OneWheelStepInZoomsAboutTheCentreAndShowsTheMiniMap) {
    QSignalSpy updates(&overlay, &UiDigitalPtz::updateDPTZ);
    wheel(&overlay, kWheelIn);
    EXPECT_TRUE(overlay.isZoomed());
    EXPECT_TRUE(overlay.isMiniMapVisible());
    EXPECT_POINT_NEAR(ratio(), 0.9, 0.9);
    EXPECT_POINT_NEAR(origin(), 0.05, 0.05);
    EXPECT_POINT_NEAR(overlay.miniMap()->zoomRatio(), 0.9, 0.9);
    EXPECT_POINT_NEAR(overlay.miniMap()->imageOrigin(), 0.05, 0.05);
    EXPECT_EQ(updates.count(), 1);
    EXPECT_EQ(overlay.cursor().shape(), Qt::OpenHandCursor);
}

TEST_F(DigitalPtz, RepeatedWheelStepsStopAtFiveTimes) {
    // Fifteen steps leave 0.9^15, about 0.206, and the sixteenth would pass the limit of 0.2. The
    // remaining steps show that the ratio and the origin stay put there.
    for (int step = 0; step < 30; ++step)
        wheel(&overlay, kWheelIn);
    EXPECT_POINT_NEAR(ratio(), 0.2, 0.2);
    // The centre stays where it was.
    EXPECT_POINT_NEAR(origin(), 0.4, 0.4);
}

TEST_F(DigitalPtz, WheelingOutToTheWholePictureEndsTheZoom) {
    // A centred start just short of the whole picture: one step out gives 0.95 * 1.1 = 1.045,
    // which is cut to 1 and ends the zoom.
    ASSERT_TRUE(overlay.setZoomState(QPointF(0.025, 0.025), QPointF(0.95, 0.95)));
    ASSERT_TRUE(overlay.isMiniMapVisible());
    wheel(&overlay, kWheelOut);
    EXPECT_POINT_NEAR(ratio(), 1.0, 1.0);
    EXPECT_POINT_NEAR(origin(), 0.0, 0.0);
    EXPECT_FALSE(overlay.isZoomed());
    EXPECT_FALSE(overlay.isMiniMapVisible());
    EXPECT_EQ(overlay.cursor().shape(), Qt::CrossCursor);
}

TEST_F(DigitalPtz, WheelingOutPartlyMovesTheOriginBackAndStaysZoomed) {
    ASSERT_TRUE(overlay.setZoomState(QPointF(0.3, 0.2), QPointF(0.5, 0.4)));
    wheel(&overlay, kWheelOut);
    EXPECT_TRUE(overlay.isZoomed());
    // A step out multiplies each axis by 1.1, giving 0.55 and 0.44. The origin goes back by half
    // the growth, 0.025 and 0.02, so the centre stays.
    EXPECT_POINT_NEAR(ratio(), 0.55, 0.44);
    EXPECT_POINT_NEAR(origin(), 0.3 - 0.025, 0.2 - 0.02);
}

struct RejectedRatio {
    double x;
    double y;
};

class DigitalPtzRejectedRatio : public DigitalPtz, public ::testing::WithParamInterface<RejectedRatio> {};

TEST_P(DigitalPtzRejectedRatio, SetZoomStateReturnsFalseAndChangesNothing) {
    QSignalSpy updates(&overlay, &UiDigitalPtz::updateDPTZ);
    int ratios = 0;
    // The signal passes a non-const reference, an argument QSignalSpy can't record, so a lambda
    // counts the calls.
    QObject::connect(&overlay, &UiDigitalPtz::modifyZoomRatio, &overlay, [&ratios](QPointF&) { ++ratios; });
    // The origin would be acceptable, so a refusal can only be due to the ratio.
    EXPECT_FALSE(overlay.setZoomState(QPointF(0.1, 0.1), QPointF(GetParam().x, GetParam().y)));
    EXPECT_FALSE(overlay.isZoomed());
    EXPECT_FALSE(overlay.isMiniMapVisible());
    EXPECT_POINT_NEAR(ratio(), 1.0, 1.0);
    EXPECT_POINT_NEAR(origin(), 0.0, 0.0);
    EXPECT_EQ(updates.count(), 0);
    EXPECT_EQ(ratios, 0);
}

// The whole picture on both axes is no zoom, and 0.2 itself is already refused, although wheeling
// may end there. Some pairs break the limit on one axis only, to show that each axis is checked.
INSTANTIATE_TEST_SUITE_P(OutsideFiveTimesOrTheWholePicture, DigitalPtzRejectedRatio,
                         ::testing::Values(RejectedRatio{1.0, 1.0}, RejectedRatio{0.2, 0.5}, RejectedRatio{0.5, 0.2},
                                           RejectedRatio{0.5, 1.01}, RejectedRatio{0.1, 0.1},
                                           RejectedRatio{-0.5, 0.5}));

TEST_F(DigitalPtz, SetZoomStateClampsTheOriginIntoThePicture) {
    QSignalSpy updates(&overlay, &UiDigitalPtz::updateDPTZ);
    // The origin can't exceed 1 minus the ratio: x 0.8 is cut to 1 - 0.5 = 0.5. With the full
    // height shown, the only possible y is 0. A ratio of 1.0 is allowed on one axis as long as the
    // other is smaller.
    ASSERT_TRUE(overlay.setZoomState(QPointF(0.8, -0.3), QPointF(0.5, 1.0)));
    EXPECT_TRUE(overlay.isZoomed());
    EXPECT_TRUE(overlay.isMiniMapVisible());
    EXPECT_POINT_NEAR(origin(), 0.5, 0.0);
    EXPECT_POINT_NEAR(overlay.miniMap()->imageOrigin(), 0.5, 0.0);
    EXPECT_POINT_NEAR(overlay.miniMap()->zoomRatio(), 0.5, 1.0);
    EXPECT_EQ(updates.count(), 1);
}

// A band 120 wide is 120 / 600 = 0.2 of the overlay, which is not enough to zoom.
TEST_F(DigitalPtz, ANarrowZoomDragOnlyShowsItsBand) {
    QSignalSpy bands(&overlay, &UiDigitalPtz::showZoomRect);
    QTest::mousePress(&overlay, Qt::LeftButton, Qt::NoModifier, QPoint(100, 50));
    QTest::mouseMove(&overlay, QPoint(220, 300));
    QPointF topLeft;
    QPointF bottomRight;
    ASSERT_TRUE(overlay.getZoomRect(&topLeft, &bottomRight));
    EXPECT_POINT_NEAR(topLeft, 100.0, 50.0);
    // The pointer's y of 300 plays no part: the band's height follows from its width and the
    // screen's aspect.
    EXPECT_POINT_NEAR(bottomRight, 220.0, 50.0 + bandHeight(120));
    EXPECT_EQ(bands.count(), 1);
    QTest::mouseRelease(&overlay, Qt::LeftButton, Qt::NoModifier, QPoint(220, 300));
    EXPECT_FALSE(overlay.isZoomed());
    // The release removes the band even when it does not lead to a zoom.
    EXPECT_FALSE(overlay.getZoomRect(&topLeft, &bottomRight));
    EXPECT_POINT_NEAR(ratio(), 1.0, 1.0);
}

TEST_F(DigitalPtz, AWideZoomDragZoomsIntoItsBand) {
    // The band is 300 of 600 wide, hence the ratio 0.5, and the press point becomes the origin:
    // 150 / 600 = 0.25 and 40 / 400 = 0.1.
    drag(&overlay, QPoint(150, 40), QPoint(450, 390));
    ASSERT_TRUE(overlay.isZoomed());
    EXPECT_TRUE(overlay.isMiniMapVisible());
    EXPECT_NEAR(ratio().x(), 0.5, kTolerance);
    // The cast keeps this from being an integer division, which would give 0.
    EXPECT_NEAR(ratio().y(), static_cast<float>(bandHeight(300)) / kHeight, kTolerance);
    EXPECT_POINT_NEAR(origin(), 150.0 / kWidth, 40.0 / kHeight);
    EXPECT_EQ(overlay.cursor().shape(), Qt::OpenHandCursor);
}

TEST_F(DigitalPtz, AZoomDragUpwardsMakesItsBandAboveThePress) {
    QTest::mousePress(&overlay, Qt::LeftButton, Qt::NoModifier, QPoint(500, 390));
    // Past the left edge: x stops at 0.
    QTest::mouseMove(&overlay, QPoint(-40, 10));
    QPointF topLeft;
    QPointF bottomRight;
    ASSERT_TRUE(overlay.getZoomRect(&topLeft, &bottomRight));
    // The band grows upwards from the press: on a 1920 x 1080 screen 500 pixels of width give 281
    // of height, so its top is at 390 - 281 = 109. On a nearly square screen the band would rise
    // above the overlay, so its top stops at 0.
    EXPECT_POINT_NEAR(topLeft, 0.0, std::max(0, 390 - bandHeight(500)));
    EXPECT_POINT_NEAR(bottomRight, 500.0, 390.0);
}

TEST_F(DigitalPtz, ADoubleClickInsideAZoomDragDoesNotZoom) {
    const QPoint press(100, 50);
    QTest::mouseClick(&overlay, Qt::LeftButton, Qt::NoModifier, press);
    QTest::mousePress(&overlay, Qt::LeftButton, Qt::NoModifier, press);
    QTest::mouseDClick(&overlay, Qt::LeftButton, Qt::NoModifier, press);
    QTest::mouseMove(&overlay, QPoint(450, 350));
    // The spy is made after the move, so it counts the release alone: that still reports an
    // update, though nothing is zoomed.
    QSignalSpy updates(&overlay, &UiDigitalPtz::updateDPTZ);
    QTest::mouseRelease(&overlay, Qt::LeftButton, Qt::NoModifier, QPoint(450, 350));
    EXPECT_FALSE(overlay.isZoomed());
    EXPECT_EQ(updates.count(), 1);
    // The double click is forgotten: the next drag zooms.
    drag(&overlay, press, QPoint(450, 350));
    EXPECT_TRUE(overlay.isZoomed());
}

TEST_F(DigitalPtz, PanningFollowsTheHandAndKeepsTheOriginInsideThePicture) {
    ASSERT_TRUE(overlay.setZoomState(QPointF(0.25, 0.25), QPointF(0.5, 0.5)));
    QTest::mousePress(&overlay, Qt::LeftButton, Qt::NoModifier, QPoint(300, 200));
    EXPECT_EQ(overlay.cursor().shape(), Qt::ClosedHandCursor);
    QTest::mouseMove(&overlay, QPoint(240, 240));
    // The origin moves against the hand, and a pixel is worth its fraction times the ratio, since
    // 600 pixels show only half the picture: 60 * 0.5 / 600 = 0.05. That gives 0.3 and 0.2.
    EXPECT_POINT_NEAR(origin(), 0.25 + 60 * 0.5 / kWidth, 0.25 - 40 * 0.5 / kHeight);
    QTest::mouseRelease(&overlay, Qt::LeftButton, Qt::NoModifier, QPoint(240, 240));
    EXPECT_EQ(overlay.cursor().shape(), Qt::OpenHandCursor);
    // A press over the mini-map's place pans nothing.
    drag(&overlay, QPoint(590, 390), QPoint(10, 10));
    EXPECT_POINT_NEAR(origin(), 0.3, 0.2);
    // This press is just outside the mini-map, which begins at (450, 300). The move of 430 x 280
    // pixels would lead to about 0.66 and 0.55, and both are cut to 0.5.
    drag(&overlay, QPoint(440, 290), QPoint(10, 10));
    EXPECT_POINT_NEAR(origin(), 0.5, 0.5);
    // One such drag back takes off about 0.36 and 0.35, which leaves about 0.14 and 0.15; the
    // second one reaches the edge and is cut at 0.
    drag(&overlay, QPoint(10, 10), QPoint(440, 290));
    drag(&overlay, QPoint(10, 10), QPoint(440, 290));
    EXPECT_POINT_NEAR(origin(), 0.0, 0.0);
    EXPECT_POINT_NEAR(overlay.miniMap()->imageOrigin(), 0.0, 0.0);
    EXPECT_TRUE(overlay.isZoomed());
}

TEST_F(DigitalPtz, PanningStopsWhenThePointerLeavesTheOverlay) {
    ASSERT_TRUE(overlay.setZoomState(QPointF(0.25, 0.25), QPointF(0.5, 0.5)));
    QTest::mousePress(&overlay, Qt::LeftButton, Qt::NoModifier, QPoint(300, 200));
    // x 700 is beyond the overlay's width of 600. This move ends the pan and moves nothing, so the
    // move back inside, with the button still held, must not resume it.
    QTest::mouseMove(&overlay, QPoint(700, 200));
    EXPECT_EQ(overlay.cursor().shape(), Qt::OpenHandCursor);
    QTest::mouseMove(&overlay, QPoint(100, 100));
    EXPECT_POINT_NEAR(origin(), 0.25, 0.25);
    QTest::mouseRelease(&overlay, Qt::LeftButton, Qt::NoModifier, QPoint(100, 100));
}

TEST_F(DigitalPtz, SearchModeHidesTheMiniMapIgnoresTheWheelAndReturnsToTheZoom) {
    ASSERT_TRUE(overlay.setZoomState(QPointF(0.25, 0.25), QPointF(0.5, 0.5)));
    QSignalSpy searchRects(&overlay, &UiDigitalPtz::showSearchRect);
    overlay.setSearchMode(true);
    // Entering the mode reports the search rectangle once; it starts as the whole overlay, from
    // (0, 0) to (1, 1).
    EXPECT_EQ(searchRects.count(), 1);
    EXPECT_TRUE(overlay.isSearchMode());
    EXPECT_FALSE(overlay.isMiniMapVisible());
    EXPECT_EQ(overlay.cursor().shape(), Qt::CrossCursor);
    QPointF first;
    QPointF second;
    ASSERT_TRUE(overlay.getSearchRect(&first, &second));
    EXPECT_POINT_NEAR(first, 0.0, 0.0);
    EXPECT_POINT_NEAR(second, 1.0, 1.0);
    wheel(&overlay, kWheelIn);
    // The zoom is kept during the search though its mini-map is hidden, so leaving the mode can
    // bring both back unchanged.
    EXPECT_POINT_NEAR(ratio(), 0.5, 0.5);
    overlay.setSearchMode(false);
    EXPECT_FALSE(overlay.getSearchRect(&first, &second));
    EXPECT_TRUE(overlay.isMiniMapVisible());
    QPointF zoomOrigin;
    QPointF zoomRatio;
    EXPECT_TRUE(overlay.getZoomState(&zoomOrigin, &zoomRatio));
    EXPECT_POINT_NEAR(zoomRatio, 0.5, 0.5);
}

TEST_F(DigitalPtz, ASearchDragStoresItsRectangleSmallerCornerFirst) {
    overlay.setSearchMode(true);
    // Made after the mode is entered, so the signal of the entry is not counted.
    QSignalSpy searchRects(&overlay, &UiDigitalPtz::showSearchRect);
    QTest::mousePress(&overlay, Qt::LeftButton, Qt::NoModifier, QPoint(400, 300));
    QTest::mouseMove(&overlay, QPoint(100, 100));
    QPointF topLeft;
    QPointF bottomRight;
    // The rectangle of the running drag is separate from the stored one, and its corners are
    // already sorted although the drag goes up and to the left.
    ASSERT_TRUE(overlay.getCurrentSearchRect(&topLeft, &bottomRight));
    EXPECT_POINT_NEAR(topLeft, 100.0 / kWidth, 100.0 / kHeight);
    EXPECT_POINT_NEAR(bottomRight, 400.0 / kWidth, 300.0 / kHeight);
    EXPECT_EQ(searchRects.count(), 1);
    // The stored rectangle changes only at the release, which is clamped to the overlay.
    QPointF first;
    QPointF second;
    overlay.getSearchRect(&first, &second);
    EXPECT_POINT_NEAR(second, 1.0, 1.0);
    QTest::mouseRelease(&overlay, Qt::LeftButton, Qt::NoModifier, QPoint(-50, 50));
    ASSERT_TRUE(overlay.getSearchRect(&first, &second));
    // The release point counts, not the last move: x -50 is cut to 0, and y 50 gives 50 / 400 =
    // 0.125.
    EXPECT_POINT_NEAR(first, 0.0, 50.0 / kHeight);
    EXPECT_POINT_NEAR(second, 400.0 / kWidth, 300.0 / kHeight);
    EXPECT_FALSE(overlay.isZoomed());
}

TEST_F(DigitalPtz, TheSearchRectangleInPictureUnitsFollowsTheZoom) {
    ASSERT_TRUE(overlay.setZoomState(QPointF(0.4, 0.2), QPointF(0.5, 0.5)));
    QSignalSpy searchRects(&overlay, &UiDigitalPtz::showSearchRect);
    // Setting a rectangle also enters the search mode, which hides the mini-map.
    overlay.setSearchRect(QPointF(0.2, 0.4), QPointF(0.6, 1.0));
    EXPECT_EQ(searchRects.count(), 1);
    EXPECT_TRUE(overlay.isSearchMode());
    EXPECT_FALSE(overlay.isMiniMapVisible());
    QPointF first;
    QPointF second;
    ASSERT_TRUE(overlay.getSearchRectInImage(&first, &second));
    // A point goes from the overlay to the picture as origin + point * ratio: 0.4 + 0.2 * 0.5 =
    // 0.5 and 0.2 + 0.4 * 0.5 = 0.4. The other corner becomes 0.4 + 0.3 = 0.7 and 0.2 + 0.5 = 0.7.
    EXPECT_POINT_NEAR(first, 0.5, 0.4);
    EXPECT_POINT_NEAR(second, 0.7, 0.7);
    overlay.setSearchMode(false);
    EXPECT_FALSE(overlay.getSearchRectInImage(&first, &second));
    EXPECT_FALSE(overlay.getCurrentSearchRect(&first, &second));
}

TEST_F(DigitalPtz, TheMiniMapTakesTheLowerRightQuarter) {
    EXPECT_EQ(overlay.miniMap()->geometry(), QRect(450, 300, 150, 100));
    overlay.resize(203, 101);
    // The size is rounded down, 203 / 4 = 50 and 101 / 4 = 25, and the place is what remains, 153
    // and 76, so the mini-map stays flush with the corner.
    EXPECT_EQ(overlay.miniMap()->geometry(), QRect(153, 76, 50, 25));
}

TEST_F(DigitalPtz, AClickInTheMiniMapOutsideTheVisiblePartCentresTheViewOnIt) {
    ASSERT_TRUE(overlay.setZoomState(QPointF(0.0, 0.0), QPointF(0.5, 0.5)));
    UiDigitalPtzSub* miniMap = overlay.miniMap();
    QSignalSpy updates(&overlay, &UiDigitalPtz::updateDPTZ);
    QTest::mousePress(miniMap, Qt::LeftButton, Qt::NoModifier, QPoint(105, 60));
    EXPECT_EQ(miniMap->cursor().shape(), Qt::ClosedHandCursor);
    QTest::mouseRelease(miniMap, Qt::LeftButton, Qt::NoModifier, QPoint(105, 60));
    EXPECT_EQ(miniMap->cursor().shape(), Qt::PointingHandCursor);
    // The click is at 0.7 and 0.6 of the picture. Half the visible part, 0.25, is taken off to put
    // that point in the middle, giving 0.45 and 0.35.
    EXPECT_POINT_NEAR(origin(), 105.0 / 150 - 0.25, 60.0 / 100 - 0.25);
    EXPECT_POINT_NEAR(miniMap->imageOrigin(), 105.0 / 150 - 0.25, 60.0 / 100 - 0.25);
    EXPECT_GE(updates.count(), 1);
    // Near the corner the view stops at the picture's edge.
    QTest::mouseClick(miniMap, Qt::LeftButton, Qt::NoModifier, QPoint(148, 98));
    EXPECT_POINT_NEAR(origin(), 0.5, 0.5);
}

TEST_F(DigitalPtz, AClickInsideTheVisiblePartMovesNothingAndADragMovesIt) {
    ASSERT_TRUE(overlay.setZoomState(QPointF(0.0, 0.0), QPointF(0.5, 0.5)));
    UiDigitalPtzSub* miniMap = overlay.miniMap();
    // The press is at 0.2 of each axis, inside the visible half, so it only takes hold of it.
    QTest::mousePress(miniMap, Qt::LeftButton, Qt::NoModifier, QPoint(30, 20));
    EXPECT_POINT_NEAR(origin(), 0.0, 0.0);
    QTest::mouseMove(miniMap, QPoint(60, 30));
    // The mini-map shows the whole picture, so its pixels are not scaled by the ratio: 30 of 150
    // is 0.2 and 10 of 100 is 0.1.
    EXPECT_POINT_NEAR(origin(), 30.0 / 150, 10.0 / 100);
    // Outside the mini-map the drag ends.
    QTest::mouseMove(miniMap, QPoint(200, 30));
    QTest::mouseMove(miniMap, QPoint(90, 30));
    EXPECT_POINT_NEAR(origin(), 30.0 / 150, 10.0 / 100);
    QTest::mouseRelease(miniMap, Qt::LeftButton, Qt::NoModifier, QPoint(90, 30));
}

TEST_F(DigitalPtz, WheelingOnTheMiniMapZoomsTheOverlay) {
    ASSERT_TRUE(overlay.setZoomState(QPointF(0.25, 0.25), QPointF(0.5, 0.5)));
    wheel(overlay.miniMap(), kWheelIn);
    EXPECT_POINT_NEAR(ratio(), 0.45, 0.45);
    EXPECT_POINT_NEAR(origin(), 0.275, 0.275);
    // From 0.45 the ninth step out passes 1 (0.45 * 1.1^9 is about 1.06) and ends the zoom; the
    // tenth must leave the whole picture as it is.
    for (int step = 0; step < 10; ++step)
        wheel(overlay.miniMap(), kWheelOut);
    EXPECT_FALSE(overlay.isZoomed());
    EXPECT_FALSE(overlay.isMiniMapVisible());
    EXPECT_POINT_NEAR(ratio(), 1.0, 1.0);
}

TEST_F(DigitalPtz, TheMiniMapPaintsThePictureRedAndTheVisiblePartWhite) {
    // The visible part is the upper right quarter: x from 75 and y up to 50 on the 150 x 100
    // mini-map.
    ASSERT_TRUE(overlay.setZoomState(QPointF(0.5, 0.0), QPointF(0.5, 0.5)));
    const QImage picture = overlay.miniMap()->grab().toImage();
    ASSERT_EQ(picture.size(), QSize(150, 100));
    // Outside the frame, under the frame's fill, inside the visible part.
    EXPECT_NE(picture.pixelColor(0, 0), QColor(255, 0, 0));
    EXPECT_EQ(picture.pixelColor(20, 80), QColor(255, 0, 0));
    const QColor visible = picture.pixelColor(110, 25);
    EXPECT_EQ(visible.red(), 255);
    // Half-transparent white over red leaves red full and brings green and blue to about 127; the
    // tolerance allows for rounding in the blend.
    EXPECT_NEAR(visible.green(), 127, 2);
    EXPECT_NEAR(visible.blue(), 127, 2);
    EXPECT_EQ(picture.pixelColor(20, 25), QColor(255, 0, 0));
}

} // namespace
