// IfBackup::getCameraList, kept out of the logic library: it reads the live-view camera tree, a widget.
#include "interface/export/IfBackup.h"

#include <QAbstractItemModel>
#include <QAbstractItemView>

#include "interface/shell/UiGlobalHolder.h"
#include "preview_playback/PreviewCameraTreeNames.h"

namespace {

constexpr int kNoCamera = -1;

// A row past the recorder's camera rows reads as no camera; ids are kept as unsigned numbers.
int cameraIdOf(const QAbstractItemModel& model, const QModelIndex& recorder, int row) {
    const QModelIndex camera = model.index(row, 0, recorder);
    return camera.isValid() ? static_cast<int>(camera.data(cameratree::kCameraIdRole).toUInt()) : kNoCamera;
}

void appendCameraIds(const QAbstractItemModel& model, int serverRow, QList<int>* list) {
    const QModelIndex recorder = model.index(serverRow, 0);
    if (!recorder.isValid()) {
        return;
    }
    const int count = recorder.data(cameratree::kCameraCountRole).toInt();
    for (int row = 0; row < count; ++row) {
        const int id = cameraIdOf(model, recorder, row);
        if (id != kNoCamera) {
            list->append(id);
        }
    }
}

} // namespace

void IfBackup::getCameraList(int serverRow, QList<int>* list) {
    if (list == nullptr) {
        return;
    }
    list->clear();
    UiGlobalHolder* holder = UiGlobalHolder::getInstance();
    holder->lockCameraTree();
    const QAbstractItemView* view = holder->getCameraTreeView();
    if (view != nullptr && view->model() != nullptr) {
        appendCameraIds(*view->model(), serverRow, list);
    }
    holder->unlockCameraTree();
}
