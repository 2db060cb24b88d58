// The camera list reads the live view's camera tree, a widget, so it is built with the widgets.
#include "interface/search/IfAlarmLogViewer.h"

#include <QCoreApplication>

#include "preview_playback/CameraTreeCameras.h"

void IfAlarmLogViewer::getCameraList(int serverIndex, QStringList& labels, QList<int>& ids) {
    labels.clear();
    ids.clear();
    for (const TreeCamera& camera : camerasOfRecorder(serverIndex)) {
        labels.append(QCoreApplication::translate("IfAlarmLogViewer", "Camera %1").arg(camera.row + 1));
        ids.append(camera.id);
    }
}
