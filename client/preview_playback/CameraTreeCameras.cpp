/*
 * Copies a recorder's cameras out of the live-view camera tree into a plain list. The tree is
 * locked before its view is fetched and unlocked after the last model read, so the result can be
 * used without the lock.
 */
#include "preview_playback/CameraTreeCameras.h"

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

QList<TreeCamera> readCameras(const QAbstractItemModel& model, int serverRow) {
    QList<TreeCamera> cameras;
    const QModelIndex recorder = model.index(serverRow, 0);
    if (!recorder.isValid()) {
        return cameras;
    }
    // The camera count sets how many rows are tried, and rows that the model lacks yield
    // kNoCamera. A stored id of 4294967295 also becomes -1 in the cast and is left out.
    const int count = recorder.data(cameratree::kCameraCountRole).toInt();
    for (int row = 0; row < count; ++row) {
        const int id = cameraIdOf(model, recorder, row);
        if (id != kNoCamera) {
            cameras.append({row, id});
        }
    }
    return cameras;
}

} // namespace

QList<TreeCamera> camerasOfRecorder(int serverRow) {
    QList<TreeCamera> cameras;
    UiGlobalHolder* holder = UiGlobalHolder::getInstance();
    holder->lockCameraTree();
    const QAbstractItemView* view = holder->getCameraTreeView();
    if (view != nullptr && view->model() != nullptr) {
        cameras = readCameras(*view->model(), serverRow);
    }
    holder->unlockCameraTree();
    return cameras;
}
