/*
 * Turns scene coordinates into mouse events on a view's viewport, and sets up and tears down the
 * view that receives them. Each gesture maps its point through at(), which fails the test for the
 * viewport's (0, 0), so the view must already hold its scene.
 */
#include "PreviewViewFixture.h"

#include <QApplication>
#include <QGraphicsScene>
#include <QGuiApplication>
#include <QImage>
#include <QMouseEvent>
#include <QTest>

QPoint SceneMouse::at(QPointF scenePoint) const {
    const QPoint local = view_.mapFromScene(scenePoint);
    // QTest takes the null point for the widget's centre.
    EXPECT_FALSE(local.isNull()) << "no mouse event can reach the viewport's top-left pixel";
    return local;
}

void SceneMouse::hover(QPointF scenePoint) {
    QWidget* viewport = view_.viewport();
    const QPoint local = at(scenePoint);
    QMouseEvent move(QEvent::MouseMove, local, viewport->mapToGlobal(local), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(viewport, &move);
}

void SceneMouse::press(QPointF scenePoint) {
    QTest::mousePress(view_.viewport(), Qt::LeftButton, Qt::NoModifier, at(scenePoint));
}

void SceneMouse::moveTo(QPointF scenePoint) {
    QTest::mouseMove(view_.viewport(), at(scenePoint));
}

void SceneMouse::release(QPointF scenePoint) {
    QTest::mouseRelease(view_.viewport(), Qt::LeftButton, Qt::NoModifier, at(scenePoint));
}

void SceneMouse::click(QPointF scenePoint) {
    press(scenePoint);
    release(scenePoint);
}

void SceneMouse::drag(QPointF from, QPointF to) {
    press(from);
    moveTo(to);
    release(to);
}

SceneView::SceneView(QGraphicsScene& scene) {
    view.setScene(&scene);
    view.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // With a frame one pixel wide, this leaves a viewport of exactly 400 x 300, the size of the
    // scene.
    view.resize(402, 302);
    view.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&view));
}

SceneView::~SceneView() {
    // Override cursors form an application-wide stack and each restore removes one, so the loop
    // runs until none can reach the next test.
    while (QGuiApplication::overrideCursor() != nullptr) {
        QGuiApplication::restoreOverrideCursor();
    }
}

QSize focusImageSize() {
    return QImage(QStringLiteral("./images/CameraSetup/MFZ/focus_point.png")).size();
}
