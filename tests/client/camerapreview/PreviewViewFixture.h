#pragma once

#include "setup/camera/UiCameraPreviewScene.h"

#include <QGraphicsView>
#include <QPointF>

#include <gtest/gtest.h>

#include <memory>

class QGraphicsScene;

// Mouse gestures on a view's viewport at positions given in scene coordinates: drags are QTest presses,
// moves and releases; a hover is a button-less move delivered to the viewport as the window system would.
class SceneMouse {
public:
    explicit SceneMouse(QGraphicsView& view) : view_(view) {}

    void hover(QPointF scenePoint);
    void press(QPointF scenePoint);
    void moveTo(QPointF scenePoint);
    void release(QPointF scenePoint);
    void click(QPointF scenePoint);
    // Press at from, one move to to, release there.
    void drag(QPointF from, QPointF to);

private:
    QPoint at(QPointF scenePoint) const;

    QGraphicsView& view_;
};

// A view of 402 x 302 with both scroll bars off over the scene it is given, shown on the offscreen platform.
// Any override cursor a failed test left is cleared afterwards.
class SceneView {
public:
    explicit SceneView(QGraphicsScene& scene);
    ~SceneView();

    QGraphicsView view;
    SceneMouse mouse{view};
};

// The real preview scene in a view, with its overlays reached by index.
class PreviewSceneFixture : public ::testing::Test {
protected:
    template <typename Decorator>
    Decorator* decorator(int index) {
        auto* found = dynamic_cast<Decorator*>(scene.decoratorAt(index));
        EXPECT_NE(found, nullptr) << index;
        return found;
    }

    UiCameraPreviewScene scene;
    SceneView shown{scene};
    SceneMouse& mouse = shown.mouse;
};

// The size of the focus-point image beside the program.
QSize focusImageSize();
