// The camera list reads the live view's camera tree, a widget, so it is built with the widgets.
#include "interface/search/IfAlarmLogViewer.h"

#include <QAbstractItemView>
#include <QCoreApplication>

#include "interface/shell/UiGlobalHolder.h"
#include "preview_playback/UiPreviewCameraTreeModel.h"

namespace {

void readCameras(const UiPreviewCameraTreeModel& model, int serverIndex, QStringList& labels, QList<int>& ids) {
    if (serverIndex < 0 || serverIndex >= model.rowCount())
        return;
    const int count = model.getServerChildCount(serverIndex);
    for (int row = 0; row < count; ++row) {
        const int id = model.getCameraId(serverIndex, row);
        if (id == -1)
            continue;
        labels.append(QCoreApplication::translate("IfAlarmLogViewer", "Camera %1").arg(row + 1));
        ids.append(id);
    }
}

} // namespace

void IfAlarmLogViewer::getCameraList(int serverIndex, QStringList& labels, QList<int>& ids) {
    labels.clear();
    ids.clear();
    UiGlobalHolder* holder = UiGlobalHolder::getInstance();
    holder->lockCameraTree();
    const QAbstractItemView* view = holder->getCameraTreeView();
    const auto* model = view != nullptr ? qobject_cast<const UiPreviewCameraTreeModel*>(view->model()) : nullptr;
    if (model != nullptr)
        readCameras(*model, serverIndex, labels, ids);
    holder->unlockCameraTree();
}
