// The cross lines: end points, angle and arrows, drags of the band and of an end point, arrow clicks.
#include "PreviewViewFixture.h"

#include "setup/camera/UiCameraPreviewDecoratorArrow.h"
#include "setup/camera/UiCameraPreviewDecoratorCross.h"

#include <QGuiApplication>
#include <QSignalSpy>

namespace {

class CrossLine : public PreviewSceneFixture {
protected:
    UiCameraPreviewDecoratorCross* line() {
        return decorator<UiCameraPreviewDecoratorCross>(21);
    }
    // Arrows 0 and 1, in the order the line made them.
    QList<UiCameraPreviewDecoratorArrow*> arrows() {
        QList<UiCameraPreviewDecoratorArrow*> found;
        for (QGraphicsItem* child : line()->childItems()) {
            auto* arrow = dynamic_cast<UiCameraPreviewDecoratorArrow*>(child);
            // Both checks are needed to pick the arrows out of the line's child items: the cast
            // gives the class, the property the role.
            if (arrow != nullptr && arrow->property("type").toString() == QLatin1String("Arrow")) {
                found.append(arrow);
            }
        }
        return found;
    }
    UiCameraPreviewDecoratorArrow* arrow(int index) {
        // Gives null for an index that does not exist, so tests check the pointer before using it.
        return arrows().value(index, nullptr);
    }
    QPoint start() {
        return scene.getRegionCrossLine(21).value(0).toPoint();
    }

    // The order of the line's signals: 'U' updated, 'M' modified.
    QString signalOrder;
    // Call it once, after the line has been set up: signals sent earlier are not recorded, and a
    // second call would write each letter twice.
    void recordSignals() {
        QObject::connect(line(), &UiCameraPreviewDecorator::notifyUpdated, &scene,
                         [this](int) { signalOrder += 'U'; });
        QObject::connect(line(), &UiCameraPreviewDecorator::notifyModified, &scene,
                         [this](int) { signalOrder += 'M'; });
    }
};

TEST_F(CrossLine, PutsItsEndPointsOntoTheSceneBorder) {
    // Each coordinate is limited on its own to the scene of 400 by 300: (-20, 50) becomes (0, 50)
    // and (450, 320) becomes (400, 300).
    scene.setRegionCrossLine(21, QPoint(-20, 50), QPoint(450, 320), true, false);
    const QList<QVariant> data = scene.getRegionCrossLine(21);
    // The five values are start, end, angle, and the on state of arrows 0 and 1.
    ASSERT_EQ(data.size(), 5);
    EXPECT_EQ(data.at(0).toPoint(), QPoint(0, 50));
    EXPECT_EQ(data.at(1).toPoint(), QPoint(400, 300));
    EXPECT_EQ(data.at(3).toInt(), 1);
    EXPECT_EQ(data.at(4).toInt(), 0);
}

TEST_F(CrossLine, StartsAtItsRosterPlaceWithBothArrowsOn) {
    EXPECT_EQ(scene.getRegionCrossLine(21),
              (QList<QVariant>{QPoint(50, 50), QPoint(100, 100), 45, 1, 1}));
    EXPECT_EQ(scene.getRegionCrossLine(22),
              (QList<QVariant>{QPoint(100, 50), QPoint(150, 100), 45, 1, 1}));
}

// The angle is in whole degrees from -90 to 90. Swapping the ends of a level line keeps 0, while
// swapping those of an upright line turns 90 into -90.
struct LineAngle {
    QPoint start;
    QPoint end;
    int angle;
    // Centres of arrows 0 and 1 in the line's coordinates (the line stands at (0, 0)).
    QPointF arrow0;
    QPointF arrow1;
};

class CrossLineAngle : public CrossLine, public ::testing::WithParamInterface<LineAngle> {};

TEST_P(CrossLineAngle, TurnsTheArrowsTowardsTheLineFromEitherSide) {
    // Each arrow centre lies 15 from the middle of the line, at a right angle to it. For (0, 0) to
    // (200, 100) the middle is (100, 50) and the offset (-6.7082, 13.4164), which puts arrow 0 at
    // (93.2918, 63.4164) and arrow 1 opposite.
    const LineAngle& wanted = GetParam();
    scene.setRegionCrossLine(21, wanted.start, wanted.end, true, true);

    EXPECT_EQ(scene.getRegionCrossLine(21).value(2).toInt(), wanted.angle);
    ASSERT_EQ(arrows().size(), 2);
    UiCameraPreviewDecoratorArrow* first = arrow(0);
    UiCameraPreviewDecoratorArrow* second = arrow(1);
    ASSERT_TRUE(first != nullptr && second != nullptr);
    // The centre of an arrow is (15, 15) in its own coordinates, and rotation does not change
    // pos(), so adding 15 gives the centre. The tolerance of 0.01 demands places computed from the
    // exact angle: the rounded 27 degrees would be off by about 0.1.
    EXPECT_NEAR(first->pos().x() + 15, wanted.arrow0.x(), 0.01);
    EXPECT_NEAR(first->pos().y() + 15, wanted.arrow0.y(), 0.01);
    EXPECT_NEAR(second->pos().x() + 15, wanted.arrow1.x(), 0.01);
    EXPECT_NEAR(second->pos().y() + 15, wanted.arrow1.y(), 0.01);
    // The rotation uses the rounded angle. At 27 degrees the arrows stand at -63 and 117, half a
    // turn apart.
    EXPECT_EQ(first->rotation(), wanted.angle - 90);
    EXPECT_EQ(second->rotation(), wanted.angle + 90);
}

// The fifth line has no length: it counts as angle 0, with its arrows below and above the point.
// The last one has an angle of 26.57 degrees, which rounds to 27.
INSTANTIATE_TEST_SUITE_P(
    Lines, CrossLineAngle,
    ::testing::Values(LineAngle{QPoint(50, 50), QPoint(150, 50), 0, QPointF(100, 65), QPointF(100, 35)},
                      LineAngle{QPoint(150, 50), QPoint(50, 50), 0, QPointF(100, 65), QPointF(100, 35)},
                      LineAngle{QPoint(100, 50), QPoint(100, 150), 90, QPointF(85, 100), QPointF(115, 100)},
                      LineAngle{QPoint(100, 150), QPoint(100, 50), -90, QPointF(115, 100), QPointF(85, 100)},
                      LineAngle{QPoint(120, 120), QPoint(120, 120), 0, QPointF(120, 135), QPointF(120, 105)},
                      LineAngle{QPoint(0, 0), QPoint(200, 100), 27, QPointF(93.2918, 63.4164),
                                QPointF(106.7082, 36.5836)}));

TEST_F(CrossLine, TheBandStopsAtTheLeftEdgeAndSettlesOnTheGrid) {
    scene.setRegionEnable(21, true);
    recordSignals();
    QSignalSpy regions(&scene, &UiCameraPreviewScene::regionModified);

    // (62, 62) lies on the line from (50, 50) to (100, 100) but away from both ends, so the press
    // takes the band and not an end point.
    mouse.press(QPointF(62, 62));
    mouse.moveTo(QPointF(20, 62));
    mouse.moveTo(QPointF(-500, 62));
    // The pointer goes far beyond the edge, but the line stops as soon as its start reaches x 0,
    // and y does not change.
    EXPECT_EQ(start(), QPoint(0, 50));
    EXPECT_EQ(signalOrder, "UU");
    mouse.release(QPointF(-500, 62));

    // Release reports the edit once and then updates again, as the line settles on the grid.
    EXPECT_EQ(signalOrder, "UUMU");
    EXPECT_EQ(regions.count(), 1);
    const QPointF settled = line()->pos();
    // Positions settle on multiples of 3. The remainder is 0 for negative multiples too, so this
    // also holds for a line moved to the left.
    EXPECT_EQ(static_cast<int>(settled.x()) % 3, 0);
    EXPECT_EQ(static_cast<int>(settled.y()) % 3, 0);
    // The casts above drop fractions, so the position must also be shown to be whole.
    EXPECT_EQ(settled, QPointF(settled.toPoint()));

    // The next drag goes on from the settled place.
    const QPoint before = start();
    // The grip is 12 right of and below the start, again on the band. A move of 30 is a multiple
    // of 3, so settling does not alter the distance.
    mouse.drag(QPointF(before) + QPointF(12, 12), QPointF(before) + QPointF(42, 12));
    EXPECT_EQ(start(), before + QPoint(30, 0));
}

TEST_F(CrossLine, AnEndPointFollowsThePointerOntoTheBorder) {
    scene.setRegionEnable(21, true);
    recordSignals();

    // (100, 100) is the end of the line, so the press takes this point and the start stays where
    // it is.
    mouse.press(QPointF(100, 100));
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::SizeAllCursor);
    mouse.moveTo(QPointF(300, 200));
    mouse.moveTo(QPointF(450, 200));
    mouse.release(QPointF(450, 200));

    // Only the first three signals are fixed: one update for each move, then the edit on release.
    EXPECT_EQ(signalOrder.left(3), "UUM");
    // The end stops at x 400. From (50, 50) that is 350 across and 150 down, an angle of 23.2
    // degrees, given as 23.
    EXPECT_EQ(scene.getRegionCrossLine(21).mid(0, 3), (QList<QVariant>{QPoint(50, 50), QPoint(400, 200), 23}));
}

TEST_F(CrossLine, AnArrowClickedTwiceIsAsItWasAfterTwoEdits) {
    scene.setRegionEnable(21, true);
    UiCameraPreviewDecoratorArrow* second = arrow(1);
    ASSERT_NE(second, nullptr);
    // mapToScene takes the arrow's rotation into account. The point serves both clicks, since
    // toggling an arrow does not move it.
    const QPointF centre = second->mapToScene(QPointF(15, 15));
    recordSignals();
    QSignalSpy regions(&scene, &UiCameraPreviewScene::regionModified);
    QSignalSpy lines(&scene, &UiCameraPreviewScene::UpdateCrossLine);

    mouse.click(centre);
    EXPECT_EQ(second->getArrowEnable(), 0);
    EXPECT_EQ(scene.getRegionCrossLine(21).value(4).toInt(), 0);
    mouse.click(centre);

    EXPECT_EQ(second->getArrowEnable(), 1);
    EXPECT_EQ(signalOrder.count('M'), 2);
    // Each edit has an update directly before it, so listeners hear of the new state before the
    // edit is reported.
    EXPECT_EQ(signalOrder.count("UM"), 2);
    ASSERT_EQ(regions.count(), 2);
    EXPECT_EQ(regions.at(0).at(0).toInt(), 21);
    EXPECT_EQ(regions.at(1).at(0).toInt(), 21);
    ASSERT_GE(lines.count(), 2);
    EXPECT_EQ(lines.first().at(0).toInt(), 21);
}

TEST_F(CrossLine, HoverOnAnArrowShowsItAndTheHandCursor) {
    scene.setRegionEnable(21, true);
    UiCameraPreviewDecoratorArrow* first = arrow(0);
    ASSERT_NE(first, nullptr);
    QSignalSpy lines(&scene, &UiCameraPreviewScene::UpdateCrossLine);

    mouse.hover(first->mapToScene(QPointF(15, 15)));
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::PointingHandCursor);
    ASSERT_EQ(lines.count(), 1);
    // The fourth argument of the signal carries the line's details; its value 4 is 2 while the
    // pointer is on arrow 0 and 0 once it has left.
    const QList<QVariant> data = lines.last().at(3).value<QList<QVariant>>();
    ASSERT_EQ(data.size(), 9);
    EXPECT_EQ(data.at(4).toInt(), 2);
    EXPECT_EQ(data.at(7).toInt(), 0);

    // A point far from the line: leaving the arrow must take the override cursor back and send
    // exactly one more update.
    mouse.hover(QPointF(390, 290));
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(lines.count(), 2);
    EXPECT_EQ(lines.last().at(3).value<QList<QVariant>>().at(4).toInt(), 0);
}

// A line that was never initialised reports no arrow states, so the list has three values instead
// of five. Asking for the rectangle kind with the same list leaves it at three.
TEST(CrossLineBeforeInit, GivesThePointsAndTheAngleOnly) {
    UiCameraPreviewDecoratorCross line;
    QList<QVariant> out;
    line.getDecorator(UiCameraPreviewDecorator::kCrossLineKind, &out);
    EXPECT_EQ(out.size(), 3);
    line.getDecorator(UiCameraPreviewDecorator::kRectKind, &out);
    EXPECT_EQ(out.size(), 3);
}

} // namespace
