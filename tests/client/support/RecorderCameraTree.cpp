/*
 * Builds a camera tree model with made-up cameras under each server item that IfPreviewCameraTree
 * lists, shows it in a view and hands view and mutex to UiGlobalHolder. The server items are read
 * once, in the constructor, so the recorders have to be known before the object is made.
 */
#include "RecorderCameraTree.h"

#include <algorithm>

#include "interface/preview_playback/common/IfPreviewCameraTree.h"
#include "interface/shell/UiGlobalHolder.h"

namespace testsupport {

RecorderCameraTree::RecorderCameraTree(const QList<int>& cameraCounts) {
    QList<PreviewServerItemInfo> servers;
    IfPreviewCameraTree().getServerItems(servers);
    for (const PreviewServerItemInfo& server : servers) {
        QList<PreviewCameraItemInfo> cameras;
        // Clamps to the last entry: with counts {4, 2}, server index 5 gives entry 1 and so 2
        // cameras. An empty list gives entry -1, which becomes no cameras.
        const qsizetype entry = std::min<qsizetype>(server.index, cameraCounts.size() - 1);
        const int count = entry < 0 ? 0 : cameraCounts[entry];
        for (int id = 0; id < count; ++id) {
            PreviewCameraItemInfo camera;
            camera.cameraId = id;
            camera.cameraType = 1;
            camera.name = QStringLiteral("Camera %1").arg(id + 1);
            cameras << camera;
        }
        model_.addServerItem(server, cameras);
    }
    view_.setModel(&model_);
    UiGlobalHolder::getInstance()->setCameraTreeMutex(&lock_);
    UiGlobalHolder::getInstance()->setCameraTreeView(&view_);
}

// Both pointers are withdrawn here because the view and the mutex are members and end right after
// this body.
RecorderCameraTree::~RecorderCameraTree() {
    UiGlobalHolder::getInstance()->setCameraTreeView(nullptr);
    UiGlobalHolder::getInstance()->setCameraTreeMutex(nullptr);
}

} // namespace testsupport
