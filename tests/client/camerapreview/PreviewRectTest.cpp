// The rectangle overlays, the object-size rectangle and the focus point: placement, drags of the body and of
// the handles, hover with its handles and cursors, and the size limit.
#include "PreviewViewFixture.h"

#include "setup/camera/UiCameraPreviewDecoratorMfz.h"
#include "setup/camera/UiCameraPreviewDecoratorObjectRect.h"
#include "setup/camera/UiCameraPreviewDecoratorPoint.h"

#include <QGraphicsScene>
#include <QGuiApplication>
#include <QSignalSpy>

#include <functional>

namespace {

// One rectangle overlay in a plain scene of (0, 0, 400, 300).
class LoneRectangle : public ::testing::Test {
protected:
    // The item joins the scene before it is initialised and placed, because a rectangle without a
    // scene refuses every place, as LoneRectangleOutsideAScene shows.
    LoneRectangle() {
        scene.addItem(&rect);
        QList<QVariant> parameters{static_cast<int>(Qt::SizeAllCursor), true, QRectF(0, 0, 50, 50)};
        rect.initDecorator(1, QColor(200, 0, 0, 80), parameters);
    }

    // getDecorator appends a value only for a kind the overlay answers, so an unanswered request
    // comes back as the null QRect, which equals QRect(0, 0, 0, 0).
    QRect placed() {
        QList<QVariant> out;
        rect.getDecorator(UiCameraPreviewDecorator::kRectKind, &out);
        return out.isEmpty() ? QRect() : out.first().toRect();
    }

    void place(QRectF wanted) {
        QList<QVariant> in{wanted};
        rect.setDecorator(UiCameraPreviewDecorator::kRectKind, &in);
    }

    QGraphicsScene scene{0, 0, 400, 300};
    UiCameraPreviewDecoratorRect rect;
};

// A place is taken or refused as a whole, never shifted to fit. In the 400 x 300 scene, 351 + 50 =
// 401 is one too far right and 251 + 50 = 301 one too far down, so the last accepted place has to
// survive all three refusals.
TEST_F(LoneRectangle, RefusesAPlaceOutsideTheSceneAndKeepsItsGeometry) {
    place(QRectF(120, 40, 50, 50));
    place(QRectF(351, 0, 50, 50));
    EXPECT_EQ(placed(), QRect(120, 40, 50, 50));
    place(QRectF(-1, 0, 50, 50));
    place(QRectF(0, 251, 50, 50));
    EXPECT_EQ(placed(), QRect(120, 40, 50, 50));
}

// The item keeps its fraction in pos(), while its size is cut when it is set: 50.9 x 30.5 becomes
// 50 x 30. Reading back through getDecorator cuts the position too, and 10.7 gives 10 where
// rounding would give 11.
TEST_F(LoneRectangle, KeepsAFractionalPositionAndTruncatesTheSize) {
    place(QRectF(10.7, 20.2, 50.9, 30.5));
    EXPECT_EQ(rect.pos(), QPointF(10.7, 20.2));
    EXPECT_EQ(rect.rect(), QRectF(0, 0, 50, 30));
    EXPECT_EQ(placed(), QRect(10, 20, 50, 30));
}

// The same list is passed to every request, so it stays empty only if no mismatched kind appends
// anything; the one matching request at the end then brings it to exactly one value.
TEST_F(LoneRectangle, AnswersNoOtherKindAndTheFocusPointNoRectangle) {
    QList<QVariant> out;
    rect.getDecorator(UiCameraPreviewDecorator::kPointKind, &out);
    rect.getDecorator(UiCameraPreviewDecorator::kCrossLineKind, &out);
    EXPECT_TRUE(out.isEmpty());

    UiCameraPreviewDecoratorMfz focus;
    scene.addItem(&focus);
    QList<QVariant> none;
    focus.initDecorator(9, QColor(155, 155, 155, 80), none);
    focus.getDecorator(UiCameraPreviewDecorator::kRectKind, &out);
    EXPECT_TRUE(out.isEmpty());
    focus.getDecorator(UiCameraPreviewDecorator::kPointKind, &out);
    EXPECT_EQ(out.size(), 1);
}

TEST(LoneRectangleOutsideAScene, RefusesEveryPlace) {
    UiCameraPreviewDecoratorRect rect;
    QList<QVariant> in{QRectF(0, 0, 10, 10)};
    rect.setDecorator(UiCameraPreviewDecorator::kRectKind, &in);
    QList<QVariant> out;
    rect.getDecorator(UiCameraPreviewDecorator::kRectKind, &out);
    EXPECT_EQ(out.value(0).toRect(), QRect(0, 0, 0, 0));
}

// A drag of rectangle 1's body, placed at (300, 100), by (dx, dy) in two moves; a third move brings the
// pointer back over the rectangle where it stopped, so that the release changes no hover.
struct BodyDrag {
    double dx;
    double dy;
    // Expected top-left corner after the drag. With sides of 50 it can lie only within x 0 to 350
    // and y 0 to 250.
    QPoint stop;
};

class RectangleBodyDrag : public PreviewSceneFixture, public ::testing::WithParamInterface<BodyDrag> {};

TEST_P(RectangleBodyDrag, StopsInsideTheSceneAndReportsEveryMoveAndOneEnd) {
    scene.setRegionRect(1, QRect(300, 100, 50, 50));
    scene.setRegionEnable(1, true);
    auto* rect = decorator<UiCameraPreviewDecoratorRect>(1);
    const QPointF grip(325, 125);
    const QPointF shift(GetParam().dx, GetParam().dy);
    // The grip is 25 units into the rectangle on both axes, so a pointer at stop + (25, 25) asks
    // for exactly the place where the rectangle already stands.
    const QPointF backOnIt = QPointF(GetParam().stop) + QPointF(25, 25);
    // Coming over the overlay shows its handles and reports an update of its own, so this has to
    // happen before the spies start counting.
    mouse.hover(grip);
    QSignalSpy updated(rect, &UiCameraPreviewDecorator::notifyUpdated);
    QSignalSpy modified(rect, &UiCameraPreviewDecorator::notifyModified);
    QSignalSpy regions(&scene, &UiCameraPreviewScene::regionModified);

    mouse.press(grip);
    mouse.moveTo(grip + shift / 2);
    mouse.moveTo(grip + shift);
    EXPECT_EQ(scene.getRegionRect(1), QRect(GetParam().stop, QSize(50, 50)));
    mouse.moveTo(backOnIt);
    // Each move reports an update, even one that leaves the rectangle where it was: for (200, 0)
    // the half-way move already asks for x = 400 and is held at 350, as are the next two. The
    // modification waits for the release.
    EXPECT_EQ(updated.count(), 3);
    EXPECT_EQ(modified.count(), 0);
    mouse.release(backOnIt);

    EXPECT_EQ(updated.count(), 3);
    EXPECT_EQ(modified.count(), 1);
    EXPECT_EQ(regions.count(), 1);
    EXPECT_EQ(scene.getRegionRect(1), QRect(GetParam().stop, QSize(50, 50)));
}

// The axes are limited separately. For (10, 500) the wanted corner is (310, 600): x is taken as it
// is and y is held at 300 - 50 = 250. Only (-40, 30) stays clear of every edge.
INSTANTIATE_TEST_SUITE_P(Drags, RectangleBodyDrag,
                         ::testing::Values(BodyDrag{200, 0, QPoint(350, 100)}, BodyDrag{-1000, 0, QPoint(0, 100)},
                                           BodyDrag{-40, 30, QPoint(260, 130)},
                                           BodyDrag{10, 500, QPoint(310, 250)},
                                           BodyDrag{0, -500, QPoint(300, 0)}));

// A handle of an enabled overlay grabbed at its centre (after the pointer came over the overlay) and dragged
// through the given scene points, the last of which lies on the handle where it stopped, so that the release
// changes no hover.
struct HandleDrag {
    int overlay;
    QRect start;
    // Handles count clockwise from the top-left corner: 0 is top-left, 1 top, 3 right, 4
    // bottom-right, 5 bottom and 6 bottom-left.
    int handle;
    // Needs at least one point, since the release happens at the last one.
    QList<QPointF> path;
    QRect result;
};

// GoogleTest finds this overload by argument-dependent lookup and uses it to describe the
// parameter of a failing case.
void PrintTo(const HandleDrag& drag, std::ostream* out) {
    *out << "overlay " << drag.overlay << " handle " << drag.handle;
}

class RectangleHandleDrag : public PreviewSceneFixture, public ::testing::WithParamInterface<HandleDrag> {
protected:
    // Centre of handle k as the scene reports it to the page.
    QPointF handleCentre(int overlay, int k) {
        // decoratorUpdated makes the scene emit updateRect, whose last argument lists the colour
        // first and then the handle boxes, hence k + 1. The boxes are listed only while the
        // pointer is over the overlay, so a caller must hover over it first.
        QSignalSpy rects(&scene, &UiCameraPreviewScene::updateRect);
        scene.decoratorUpdated(overlay);
        const QRect box = rects.at(0).at(4).value<QList<QVariant>>().at(k + 1).toRect();
        return QRectF(box).center();
    }
};

TEST_P(RectangleHandleDrag, MovesTheGrabbedEdgesWithinTheScene) {
    const HandleDrag& drag = GetParam();
    scene.setRegionRect(drag.overlay, drag.start);
    scene.setRegionEnable(drag.overlay, true);
    auto* rect = decorator<UiCameraPreviewDecoratorRect>(drag.overlay);
    mouse.hover(QRectF(drag.start).center());
    const QPointF grip = handleCentre(drag.overlay, drag.handle);
    // Moving from the body onto the handle comes before the spies, which leaves the counts below
    // to the drag alone.
    mouse.hover(grip);
    QSignalSpy updated(rect, &UiCameraPreviewDecorator::notifyUpdated);
    QSignalSpy modified(rect, &UiCameraPreviewDecorator::notifyModified);

    mouse.press(grip);
    for (const QPointF& point : drag.path) {
        mouse.moveTo(point);
    }
    mouse.release(drag.path.last());

    // One update for each point of the path and none from the press or the release.
    EXPECT_EQ(updated.count(), drag.path.size());
    EXPECT_EQ(modified.count(), 1);
    EXPECT_EQ(scene.getRegionRect(drag.overlay), drag.result);
}

// The edges opposite the handle stay fixed, and dragging past them turns the rectangle over: with
// handle 0 of (100, 100, 50, 50) the corner (150, 150) holds, so (170, 160) gives (150, 150, 20,
// 10). A side handle follows one axis only, so x = 0 leaves handle 1's rectangle at x = 100. The
// path of overlay 2 ends at (1, 1) because SceneMouse cannot use the viewport's (0, 0).
INSTANTIATE_TEST_SUITE_P(
    Handles, RectangleHandleDrag,
    ::testing::Values(HandleDrag{3, QRect(100, 100, 50, 50), 0, {QPointF(120, 130)}, QRect(120, 130, 30, 20)},
                      HandleDrag{3, QRect(100, 100, 50, 50), 0, {QPointF(120, 130), QPointF(170, 160)},
                                 QRect(150, 150, 20, 10)},
                      HandleDrag{1, QRect(300, 100, 50, 50), 3, {QPointF(450, 125), QPointF(400, 125)},
                                 QRect(300, 100, 100, 50)},
                      HandleDrag{7, QRect(300, 100, 50, 50), 3, {QPointF(450, 125), QPointF(399, 125)},
                                 QRect(300, 100, 99, 50)},
                      HandleDrag{1, QRect(300, 100, 50, 50), 4, {QPointF(450, 350), QPointF(400, 300)},
                                 QRect(300, 100, 100, 200)},
                      HandleDrag{7, QRect(300, 100, 50, 50), 4, {QPointF(450, 350), QPointF(399, 299)},
                                 QRect(300, 100, 99, 199)},
                      HandleDrag{2, QRect(100, 100, 50, 50), 0, {QPointF(-50, -50), QPointF(1, 1)},
                                 QRect(1, 1, 149, 149)},
                      HandleDrag{2, QRect(100, 100, 50, 50), 1, {QPointF(0, 120), QPointF(125, 120)},
                                 QRect(100, 120, 50, 30)},
                      HandleDrag{2, QRect(100, 100, 50, 50), 5, {QPointF(0, 80), QPointF(125, 80)},
                                 QRect(100, 80, 50, 20)},
                      HandleDrag{2, QRect(100, 100, 50, 50), 6, {QPointF(90, 160)}, QRect(90, 100, 60, 60)}));

TEST_F(PreviewSceneFixture, TheObjectSizeGrowsNoLargerThanItsLimit) {
    scene.setRegionEnable(7, true);
    auto* objectSize = decorator<UiCameraPreviewDecoratorObjectRect>(7);
    QSignalSpy updated(objectSize, &UiCameraPreviewDecorator::notifyUpdated);
    // Entering the body first brings up the handles, so that from, the bottom-right corner, lands
    // on one. The last hover leaves the overlay, and the next call starts again without handles.
    const auto resizeTowards = [this](QPointF from, QPointF to) {
        mouse.hover(QPointF(20, 20));
        mouse.hover(from);
        mouse.drag(from, to);
        mouse.hover(QPointF(390, 290));
    };

    // The overlay starts at 100 x 100, so the limit cuts its height to 80 at once. The drag then
    // asks for 150 x 90 and gets neither extra width nor extra height.
    objectSize->setSizeLimit(100, 80);
    EXPECT_EQ(updated.count(), 1);
    EXPECT_EQ(scene.getRegionRect(7), QRect(0, 0, 100, 80));
    resizeTowards(QPointF(100, 80), QPointF(150, 90));
    EXPECT_EQ(scene.getRegionRect(7), QRect(0, 0, 100, 80));

    updated.clear();
    // A limit of (0, 0) means no limit: the same drag now reaches 150 x 90.
    objectSize->setSizeLimit(0, 0);
    EXPECT_EQ(updated.count(), 1);
    EXPECT_EQ(objectSize->sizeLimit(), QSizeF(0, 0));
    resizeTowards(QPointF(100, 80), QPointF(150, 90));
    EXPECT_EQ(scene.getRegionRect(7), QRect(0, 0, 150, 90));

    updated.clear();
    // A limit beyond the scene is cut to the scene's 400 x 300. An update is reported although the
    // 150 x 90 rectangle already fits.
    objectSize->setSizeLimit(500, 500);
    EXPECT_EQ(updated.count(), 1);
    EXPECT_EQ(objectSize->sizeLimit(), QSizeF(400, 300));
}

// Hover on and off an enabled overlay.
class RectangleHover : public PreviewSceneFixture {
protected:
    QList<QVariant> lastData(QSignalSpy& rects) {
        return rects.isEmpty() ? QList<QVariant>() : rects.last().at(4).value<QList<QVariant>>();
    }
};

TEST_F(RectangleHover, ShowsEightHandlesWithTheirCursorsWhileThePointerIsOver) {
    scene.setRegionRect(3, QRect(100, 60, 50, 50));
    scene.setRegionEnable(3, true);
    auto* rect = decorator<UiCameraPreviewDecoratorRect>(3);
    QSignalSpy updated(rect, &UiCameraPreviewDecorator::notifyUpdated);
    QSignalSpy rects(&scene, &UiCameraPreviewScene::updateRect);

    mouse.hover(QPointF(125, 85));
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::SizeAllCursor);
    EXPECT_EQ(updated.count(), 1);
    EXPECT_EQ(rect->childItems().size(), 8);
    const QList<QVariant> data = lastData(rects);
    // The colour followed by eight handle boxes; after the pointer leaves, only the colour
    // remains. The flag checked next is false while the pointer is over the overlay and true again
    // once it has left.
    ASSERT_EQ(data.size(), 9);
    EXPECT_FALSE(rects.last().at(3).toBool());

    // In handle order, so handles k and k + 4, which lie opposite each other, share a cursor.
    const QList<Qt::CursorShape> shapes{Qt::SizeFDiagCursor, Qt::SizeVerCursor, Qt::SizeBDiagCursor,
                                        Qt::SizeHorCursor,   Qt::SizeFDiagCursor, Qt::SizeVerCursor,
                                        Qt::SizeBDiagCursor, Qt::SizeHorCursor};
    for (int k = 0; k < 8; ++k) {
        mouse.hover(QRectF(data.at(k + 1).toRect()).center());
        ASSERT_NE(QGuiApplication::overrideCursor(), nullptr) << k;
        EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), shapes.at(k)) << k;
    }
    mouse.hover(QPointF(125, 85));
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::SizeAllCursor);

    // Drops the updates counted so far, so that the single one expected below belongs to the
    // leave.
    updated.clear();
    mouse.hover(QPointF(390, 290));
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(rect->childItems().isEmpty());
    EXPECT_EQ(updated.count(), 1);
    EXPECT_EQ(lastData(rects).size(), 1);
    EXPECT_TRUE(rects.last().at(3).toBool());
}

// Overlay 8 starts at (0, 0, 100, 100), so (50, 50) is on its body. Entering changes the cursor
// but reports nothing, unlike overlay 3, which reports both the entering and the leaving.
TEST_F(RectangleHover, ShowsNoHandlesOnTheRegionOfInterestButReportsTheLeave) {
    scene.setRegionEnable(8, true);
    auto* rect = decorator<UiCameraPreviewDecoratorRect>(8);
    QSignalSpy updated(rect, &UiCameraPreviewDecorator::notifyUpdated);

    mouse.hover(QPointF(50, 50));
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::SizeAllCursor);
    EXPECT_EQ(updated.count(), 0);
    EXPECT_TRUE(rect->childItems().isEmpty());

    mouse.hover(QPointF(390, 290));
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(updated.count(), 1);
}

// Centres for the focus point, from the image's size: refused when the image would leave the scene.
struct FocusCentre {
    const char* name;
    // A function of the image's size, because that size is known only once the test has loaded the
    // image.
    std::function<QPoint(QSize)> centre;
    bool accepted;
};

void PrintTo(const FocusCentre& centre, std::ostream* out) {
    *out << centre.name;
}

class FocusPointCentre : public PreviewSceneFixture, public ::testing::WithParamInterface<FocusCentre> {};

TEST_P(FocusPointCentre, IsTakenOnlyWhereTheWholeImageFits) {
    const QSize image = focusImageSize();
    ASSERT_FALSE(image.isEmpty());
    // A known accepted centre to fall back on. It differs from every wanted centre, so a refusal
    // and an acceptance give different results.
    scene.setRegionPoint(9, QPoint(200, 150));
    ASSERT_EQ(scene.getRegionPoint(9), QPoint(200, 150));
    const QPoint wanted = GetParam().centre(image);

    scene.setRegionPoint(9, wanted);

    EXPECT_EQ(scene.getRegionPoint(9), GetParam().accepted ? wanted : QPoint(200, 150));
}

// Integer halves put the spare pixel of an odd size on the right and bottom. A width of 31 reaches
// 15 left of the centre and 16 right of it, so x may run from 15 to 384; 14 and 385 are refused.
INSTANTIATE_TEST_SUITE_P(
    Edges, FocusPointCentre,
    ::testing::Values(
        FocusCentre{"left", [](QSize s) { return QPoint(s.width() / 2 - 1, 150); }, false},
        FocusCentre{"top", [](QSize s) { return QPoint(200, s.height() / 2 - 1); }, false},
        FocusCentre{"right", [](QSize s) { return QPoint(400 - (s.width() - s.width() / 2) + 1, 150); }, false},
        FocusCentre{"bottom", [](QSize s) { return QPoint(200, 300 - (s.height() - s.height() / 2) + 1); },
                    false},
        FocusCentre{"top-left", [](QSize s) { return QPoint(s.width() / 2, s.height() / 2); }, true},
        FocusCentre{"bottom-right",
                    [](QSize s) {
                        return QPoint(400 - (s.width() - s.width() / 2), 300 - (s.height() - s.height() / 2));
                    },
                    true}));

} // namespace
