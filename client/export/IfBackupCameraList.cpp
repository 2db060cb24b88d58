// IfBackup::getCameraList, kept out of the logic library: it reads the live-view camera tree, a widget.
#include "interface/export/IfBackup.h"

#include "preview_playback/CameraTreeCameras.h"

void IfBackup::getCameraList(int serverRow, QList<int>* list) {
    if (list == nullptr) {
        return;
    }
    list->clear();
    for (const TreeCamera& camera : camerasOfRecorder(serverRow)) {
        list->append(camera.id);
    }
}
