/*
 * Fills a camera tree model from the servers that IfPreviewCameraTree reports and registers its
 * view and mutex with UiGlobalHolder until destruction.
 */
#include "FourCameraTree.h"

#include <QList>

#include "interface/preview_playback/common/IfPreviewCameraTree.h"
#include "interface/shell/UiGlobalHolder.h"

namespace searchtest {

FourCameraTree::FourCameraTree() {
    QList<PreviewServerItemInfo> servers;
    IfPreviewCameraTree().getServerItems(servers);
    for (const PreviewServerItemInfo& server : servers) {
        QList<PreviewCameraItemInfo> cameras;
        for (int id = 0; id < 4; ++id) {
            PreviewCameraItemInfo camera;
            camera.cameraId = id;
            camera.cameraType = 1;
            // Names count from 1 while ids count from 0.
            camera.name = QStringLiteral("Camera %1").arg(id + 1);
            cameras << camera;
        }
        model_.addServerItem(server, cameras);
    }
    view_.setModel(&model_);
    UiGlobalHolder::getInstance()->setCameraTreeMutex(&lock_);
    UiGlobalHolder::getInstance()->setCameraTreeView(&view_);
}

// The body runs before the members are destroyed, so UiGlobalHolder is not left pointing at a dead
// view or mutex.
FourCameraTree::~FourCameraTree() {
    UiGlobalHolder::getInstance()->setCameraTreeView(nullptr);
    UiGlobalHolder::getInstance()->setCameraTreeMutex(nullptr);
}

} // namespace searchtest
