/*
 * Asks the camera tree's model for a recorder's child count under the tree's lock; a missing view
 * or another model class gives 0, and the single exit keeps lock and unlock paired.
 */
#include "emap/DeviceChannelCount.h"

#include <QAbstractItemView>

#include "interface/shell/UiGlobalHolder.h"
#include "preview_playback/UiPreviewCameraTreeModel.h"

int getDeviceChannelCount(int recorderIndex) {
    UiGlobalHolder* holder = UiGlobalHolder::getInstance();
    holder->lockCameraTree();
    const QAbstractItemView* view = holder->getCameraTreeView();
    const auto* model = view != nullptr ? qobject_cast<const UiPreviewCameraTreeModel*>(view->model()) : nullptr;
    const int count = model != nullptr ? model->getServerChildCount(recorderIndex) : 0;
    holder->unlockCameraTree();
    return count;
}
