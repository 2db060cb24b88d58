// Shows the camera preview scene with rectangles 1 to 3 and cross line 21 in a view of its own, for the check
// that looks at a real window: prints the screen position of the scene's origin as "x y", then runs until
// its standard input ends.
#include "setup/camera/UiCameraPreviewScene.h"
#include "RunUntilInputEnds.h"

#include <QApplication>
#include <QGraphicsView>

#include <cstdio>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    UiCameraPreviewScene scene;
    for (int index : {1, 2, 3, 21}) {
        scene.setRegionEnable(index, true);
    }
    QGraphicsView view(&scene);
    view.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view.setGeometry(100, 100, 402, 302);
    view.show();
    QApplication::processEvents();
    const QPoint origin = view.viewport()->mapToGlobal(view.mapFromScene(QPointF(0, 0)));
    std::printf("%d %d\n", origin.x(), origin.y());
    std::fflush(stdout);
    return runUntilInputEnds();
}
