// The preview scene's roster, its getters and setters by region index and the signals they cause.
#include "PreviewViewFixture.h"

#include "setup/camera/UiCameraPreviewDecoratorMfz.h"
#include "setup/camera/UiCameraPreviewDecoratorObjectRect.h"

#include <QGraphicsItem>
#include <QSignalSpy>

#include <set>

namespace {

using PreviewScene = PreviewSceneFixture;

// The indices of updateRect and UpdateCrossLine in the order the scene emits them.
class UpdatedIndexes {
public:
    // Both signals feed one list, which keeps the order between rectangles and cross lines that
    // two separate spies would lose.
    explicit UpdatedIndexes(UiCameraPreviewScene& scene) {
        QObject::connect(&scene, &UiCameraPreviewScene::updateRect, &context_,
                         [this](int index, QRect, bool, bool, const QList<QVariant>&) { order.append(index); });
        QObject::connect(&scene, &UiCameraPreviewScene::UpdateCrossLine, &context_,
                         [this](int index, bool, const QPolygon&, const QList<QVariant>&) { order.append(index); });
    }
    QList<int> order;

private:
    // Receiver of both connections. It is declared after order and so destroyed before it, which
    // ends the connections while the list they append to still exists.
    QObject context_;
};

TEST_F(PreviewScene, HoldsItsRosterHiddenAndDisabledAfterConstruction) {
    const std::set<int> roster{1, 2, 3, 4, 5, 6, 7, 8, 9, 21, 22};
    // The range runs past both ends of the roster and over its gaps, 0, 10 to 20 and 23 upwards,
    // where the scene has to answer with a null pointer.
    for (int index = -1; index <= 30; ++index) {
        UiCameraPreviewDecorator* decorator = scene.decoratorAt(index);
        if (roster.count(index) == 0) {
            EXPECT_EQ(decorator, nullptr) << index;
            continue;
        }
        ASSERT_NE(decorator, nullptr) << index;
        EXPECT_FALSE(decorator->getDecoratorEnable()) << index;
        EXPECT_FALSE(dynamic_cast<QGraphicsItem*>(decorator)->isVisible()) << index;
    }
}

// Two ways to miss: 0, 10 and 23 hold no overlay at all, while 9 is the focus point and 1 and 3
// are rectangles, asked here for a shape they do not have.
TEST_F(PreviewScene, GettersGiveTheirNoneValuesWhereTheIndexHasNoSuchOverlay) {
    EXPECT_EQ(scene.getRegionRect(0), QRect(0, 0, 0, 0));
    EXPECT_EQ(scene.getRegionRect(10), QRect(0, 0, 0, 0));
    EXPECT_EQ(scene.getRegionRect(9), QRect(0, 0, 0, 0));
    EXPECT_EQ(scene.getRegionPoint(1), QPoint(0, 0));
    EXPECT_TRUE(scene.getRegionCrossLine(3).isEmpty());
    EXPECT_TRUE(scene.getRegionCrossLine(23).isEmpty());
}

TEST_F(PreviewScene, RectanglesOneToFiveStartStepByStepDownTheDiagonal) {
    for (int i = 1; i <= 5; ++i) {
        EXPECT_EQ(scene.getRegionRect(i), QRect(50 * (i - 1), 30 * (i - 1), 50, 50)) << i;
    }
    for (int i = 6; i <= 8; ++i) {
        EXPECT_EQ(scene.getRegionRect(i), QRect(0, 0, 100, 100)) << i;
    }
    const QSize image = focusImageSize();
    ASSERT_FALSE(image.isEmpty());
    // The image starts in the scene's top-left corner, so its centre lies half its size away from
    // there.
    EXPECT_EQ(scene.getRegionPoint(9), QPoint(image.width() / 2, image.height() / 2));
}

// A disabled overlay takes its new place silently, and enabling it then emits that place once.
// Neither step counts as a region modification. With no pointer over the overlay, the data holds
// the colour alone, without handles.
TEST_F(PreviewScene, PlacingARectangleEmitsNothingUntilItIsEnabled) {
    QSignalSpy rects(&scene, &UiCameraPreviewScene::updateRect);
    QSignalSpy lines(&scene, &UiCameraPreviewScene::UpdateCrossLine);
    QSignalSpy modified(&scene, &UiCameraPreviewScene::regionModified);
    const QRect wanted(120, 70, 60, 40);

    scene.setRegionRect(3, wanted);
    EXPECT_EQ(rects.count() + lines.count() + modified.count(), 0);
    EXPECT_EQ(scene.getRegionRect(3), wanted);

    scene.setRegionEnable(3, true);
    ASSERT_EQ(rects.count(), 1);
    const QList<QVariant> emitted = rects.takeFirst();
    EXPECT_EQ(emitted.at(0).toInt(), 3);
    EXPECT_EQ(emitted.at(1).toRect(), wanted);
    EXPECT_TRUE(emitted.at(2).toBool());
    EXPECT_TRUE(emitted.at(3).toBool());
    EXPECT_EQ(emitted.at(4).value<QList<QVariant>>(), QList<QVariant>{QColor(0, 0, 230, 80)});
    EXPECT_EQ(modified.count(), 0);
}

// Overlay 6 is disabled and emits nothing itself, yet its size becomes the limit of overlay 7,
// which shrinks from 100 x 100 to 60 x 40 and is reported. Only the size carries over: 7 stays at
// (0, 0) and does not move to (10, 10).
TEST_F(PreviewScene, TheDetectionZoneLimitsTheObjectSizeAtOnce) {
    UpdatedIndexes updated(scene);
    scene.setRegionRect(6, QRect(10, 10, 60, 40));

    EXPECT_EQ(updated.order, QList<int>{7});
    EXPECT_EQ(decorator<UiCameraPreviewDecoratorObjectRect>(7)->sizeLimit(), QSizeF(60, 40));
    EXPECT_EQ(scene.getRegionRect(7), QRect(0, 0, 60, 40));
}

TEST_F(PreviewScene, ResetVisitsTheRosterInOrderAndLimitsTheObjectSizeFromTheZoneFirst) {
    scene.setRegionRect(6, QRect(0, 0, 30, 30));
    scene.setRegionRect(7, QRect(200, 100, 150, 150));
    UpdatedIndexes updated(scene);

    scene.resetRegions(true);

    // Overlay 7 appears twice, first when the reset of zone 6 renews its limit and then for its
    // own reset. Were 7 visited before 6, the limit from the 30 x 30 zone would still be in force
    // during its reset.
    EXPECT_EQ(updated.order, (QList<int>{1, 2, 3, 4, 5, 6, 7, 7, 8, 9, 21, 22}));
    EXPECT_EQ(decorator<UiCameraPreviewDecoratorObjectRect>(7)->sizeLimit(), QSizeF(100, 100));
    EXPECT_EQ(scene.getRegionRect(7), QRect(0, 0, 100, 100));
    EXPECT_EQ(scene.getRegionRect(6), QRect(0, 0, 100, 100));
}

// Index 0 is swallowed, while 4 is passed on with its number even though that overlay is disabled.
TEST_F(PreviewScene, OnlyNotificationsOfRealIndexesBecomeRegionModifications) {
    QSignalSpy modified(&scene, &UiCameraPreviewScene::regionModified);
    scene.decoratorModified(0);
    EXPECT_EQ(modified.count(), 0);
    scene.decoratorModified(4);
    ASSERT_EQ(modified.count(), 1);
    EXPECT_EQ(modified.at(0).at(0).toInt(), 4);
}

} // namespace
