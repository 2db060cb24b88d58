/*
 * Builds a camera tree from the manager's recorders and hands its view and mutex to
 * UiGlobalHolder. The recorders must therefore be known to the manager before construction.
 */
#include "BackupCameraTree.h"

#include "interface/preview_playback/common/IfPreviewCameraTree.h"
#include "interface/shell/UiGlobalHolder.h"

namespace exporttest {

BackupCameraTree::BackupCameraTree(const QList<int>& cameraCounts) {
    QList<PreviewServerItemInfo> servers;
    IfPreviewCameraTree().getServerItems(servers);
    for (const PreviewServerItemInfo& server : servers) {
        QList<PreviewCameraItemInfo> cameras;
        // With counts {4, 2}, the recorder of index 2 gets no cameras instead of a read past the
        // list.
        const int count = server.index < cameraCounts.size() ? cameraCounts[server.index] : 0;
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

BackupCameraTree::~BackupCameraTree() {
    // The holder keeps plain pointers to members, so they are cleared before those members are
    // destroyed.
    UiGlobalHolder::getInstance()->setCameraTreeView(nullptr);
    UiGlobalHolder::getInstance()->setCameraTreeMutex(nullptr);
}

} // namespace exporttest
