/*
 * Looks up a camera's type in the live view's tree model. It yields -1 when there is no view or
 * when the view's model is of another class.
 */
#include "preview_playback/UiCameraTreeCameraKind.h"

#include <QAbstractItemView>

#include "interface/shell/UiGlobalHolder.h"
#include "preview_playback/UiPreviewCameraTreeModel.h"

namespace {

constexpr int kNoCameraKind = -1;

} // namespace

int UiCameraTreeCameraKind::read(int serverIndex, int channel) {
    const QAbstractItemView* view = UiGlobalHolder::getInstance()->getCameraTreeView();
    const auto* model = view != nullptr ? qobject_cast<const UiPreviewCameraTreeModel*>(view->model()) : nullptr;
    if (model == nullptr) {
        return kNoCameraKind;
    }
    PreviewCameraItemInfo item;
    // Left as it is where the tree has no camera node.
    item.cameraType = kNoCameraKind;
    model->getCameraItem(serverIndex, channel, item);
    // An item whose cameraId is -1 counts as no camera, whatever its type says.
    return item.cameraId == kNoCameraKind ? kNoCameraKind : item.cameraType;
}
