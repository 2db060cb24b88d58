// The digital PTZ overlay over port 4's video area: when it comes and goes, the zoom it keeps across search
// mode and the notices the video area passes on with the port index.
#include <gtest/gtest.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QWheelEvent>

#include "ViewPortFixture.h"
#include "preview_playback/UiDigitalPtz.h"
#include "preview_playback/UiDigitalPtzSub.h"
#include "preview_playback/UiViewOutputWidget.h"

namespace {

using viewporttest::ViewPortFixture;

// Origin and size are fractions of the picture, where (0, 0) with (1, 1) is the whole of it. This
// part runs from 0.25 to 0.75 across and from 0.125 to 0.625 down, so it lies inside the picture,
// and the unequal origin values would show up a swap of x and y.
const QPointF kOrigin(0.25, 0.125);
const QPointF kHalf(0.5, 0.5);

class ViewPortOverlay : public ::testing::Test, protected ViewPortFixture {
protected:
    void SetUp() override {
        video = port.getOutputWidget();
        // The three signals are written into one list with the port index, so a test can compare
        // their order as well as their number.
        QObject::connect(video, &UiViewOutputWidget::updateDPTZ,
                         [this](int index) { notices << QStringLiteral("updateDPTZ %1").arg(index); });
        QObject::connect(video, &UiViewOutputWidget::showSearchRect,
                         [this](int index) { notices << QStringLiteral("showSearchRect %1").arg(index); });
        QObject::connect(video, &UiViewOutputWidget::showZoomRect,
                         [this](int index) { notices << QStringLiteral("showZoomRect %1").arg(index); });
    }

    // Digital zoom on, zoomed into the given part.
    void zoomIn() {
        // The overlay has to exist first: without it setZoomState refuses the part and returns
        // false.
        port.setDigitalPtz(true);
        // A failed ASSERT leaves only this helper, which is why the tests call it inside
        // ASSERT_NO_FATAL_FAILURE.
        ASSERT_NE(video->getDigitalPtz(), nullptr);
        ASSERT_TRUE(video->setZoomState(kOrigin, kHalf));
        // Notices caused by the preparation are dropped, so the tests see only those of their own
        // steps.
        notices.clear();
    }

    void wheelIn() {
        const QPointF at(50, 50);
        // An angle delta of 120 is one notch of a usual mouse wheel. sendEvent delivers at once,
        // so the zoom can be checked right after the call.
        QWheelEvent event(at, video->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(video->getDigitalPtz(), &event);
    }

    UiViewOutputWidget* video = nullptr;
    QStringList notices;
};

TEST_F(ViewPortOverlay, ItCoversTheWholeVideoAreaAndFollowsItsSize) {
    // Before the overlay exists no zoom is accepted and search mode is off.
    EXPECT_FALSE(video->setZoomState(kOrigin, kHalf));
    EXPECT_FALSE(video->isSearchRectMode());

    port.setDigitalPtz(true);

    EXPECT_TRUE(port.isDigitalPtz());
    UiDigitalPtz* overlay = video->getDigitalPtz();
    ASSERT_NE(overlay, nullptr);
    EXPECT_TRUE(overlay->isVisible());
    EXPECT_EQ(overlay->geometry(), video->rect());
    EXPECT_FALSE(overlay->isSearchMode());
    port.resize(400, 300);
    QApplication::processEvents();
    // The port keeps 20 of its 300 pixels of height outside the video area, which leaves 280.
    EXPECT_EQ(video->size(), QSize(400, 280));
    EXPECT_EQ(overlay->geometry(), video->rect());
}

TEST_F(ViewPortOverlay, EndingTheZoomOutsideSearchModeRemovesTheOverlayThenTells) {
    ASSERT_NO_FATAL_FAILURE(zoomIn());

    video->disableDigitalPtz(false);

    EXPECT_EQ(video->getDigitalPtz(), nullptr);
    // The overlay must be gone from the child list too, not just from the getter; a deletion put
    // off to the event loop would still be found here.
    EXPECT_EQ(video->findChild<UiDigitalPtz*>(), nullptr);
    EXPECT_EQ(notices, QStringList({"showSearchRect 4", "updateDPTZ 4"}));
    QPointF origin;
    // Either output may be left out: the null ratio is passed on purpose.
    EXPECT_FALSE(video->getZoomState(&origin, nullptr));
}

TEST_F(ViewPortOverlay, SearchModeOverAZoomHidesTheMiniMapAndEndingItReturnsToTheZoom) {
    ASSERT_NO_FATAL_FAILURE(zoomIn());
    EXPECT_TRUE(video->isMiniMapVisible());

    // The argument true asks for search mode, which starts on the overlay already there and keeps
    // its zoom underneath.
    video->enableDigitalPtz(true);
    EXPECT_TRUE(video->isSearchRectMode());
    EXPECT_FALSE(video->isMiniMapVisible());
    wheelIn();
    QPointF origin;
    QPointF ratio;
    EXPECT_TRUE(video->getZoomState(&origin, &ratio));
    EXPECT_EQ(ratio, kHalf) << "the wheel is ignored while searching";
    notices.clear();

    video->disableDigitalPtz(true);

    EXPECT_FALSE(video->isSearchRectMode());
    EXPECT_TRUE(video->isMiniMapVisible());
    EXPECT_TRUE(video->getZoomState(&origin, &ratio));
    EXPECT_EQ(origin, kOrigin);
    EXPECT_EQ(ratio, kHalf);
    // Other notices may come earlier; only the last two and their order are fixed.
    ASSERT_GE(notices.size(), 2);
    EXPECT_EQ(notices.mid(notices.size() - 2), QStringList({"showSearchRect 4", "updateDPTZ 4"}));
}

TEST_F(ViewPortOverlay, EndingTheZoomInSearchModeKeepsTheOverlayWithTheWholePicture) {
    ASSERT_NO_FATAL_FAILURE(zoomIn());
    video->enableDigitalPtz(true);
    notices.clear();

    video->disableDigitalPtz(false);

    // Search mode still needs the overlay, so ending the zoom here only sets it back to the whole
    // picture.
    ASSERT_NE(video->getDigitalPtz(), nullptr);
    EXPECT_TRUE(video->isSearchRectMode());
    // The start value differs from (0, 0), so the check proves that the origin is written even
    // when the call returns false.
    QPointF origin(-1, -1);
    QPointF ratio;
    EXPECT_FALSE(video->getZoomState(&origin, &ratio));
    EXPECT_EQ(origin, QPointF(0, 0));
    EXPECT_EQ(ratio, QPointF(1, 1));
    // value() gives an empty string for an index out of range, so an empty list fails the check
    // instead of stopping the program.
    EXPECT_EQ(notices.value(notices.size() - 1), "updateDPTZ 4");

    // With neither zoom nor search left, the overlay goes.
    video->disableDigitalPtz(true);
    EXPECT_EQ(video->getDigitalPtz(), nullptr);
}

TEST_F(ViewPortOverlay, TheMenuOpensOverTheOverlayButNotOverTheMiniMap) {
    ASSERT_NO_FATAL_FAILURE(zoomIn());
    UiDigitalPtzSub* miniMap = video->getDigitalPtz()->miniMap();
    ASSERT_TRUE(miniMap->isVisible());
    sent.clear();

    // Qt hands a context menu event that a widget ignores on to its parent, so the empty list also
    // rules out a menu opened by that way.
    QContextMenuEvent onMiniMap(QContextMenuEvent::Mouse, QPoint(5, 5), miniMap->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(miniMap, &onMiniMap);
    EXPECT_TRUE(sent.isEmpty());

    // The overlay has the geometry of the video area's rectangle, so the point (20, 20) is the
    // same place in both.
    const QPoint global = video->mapToGlobal(QPoint(20, 20));
    QContextMenuEvent onOverlay(QContextMenuEvent::Mouse, QPoint(20, 20), global);
    QApplication::sendEvent(video->getDigitalPtz(), &onOverlay);
    EXPECT_EQ(sent, QStringList({QStringLiteral("showMenu %1 %2").arg(global.x()).arg(global.y())}));
}

} // namespace
