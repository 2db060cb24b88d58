/*
 * Cuts 20 x 20 frames from icon strips and sets them as a tree node's decoration; stateFrame()
 * picks the x offset.
 */
#include "widgets/UiCameraTreeIcons.h"

#include <QAbstractItemModel>

QPixmap UiCameraTreeIcons::frame(const QString& image, int x) {
    return QPixmap(image).copy(x, 0, kFrameSize, kFrameSize);
}

void UiCameraTreeIcons::setFrame(QAbstractItemModel& model, const QModelIndex& node, const QString& image,
                                 int x) {
    model.setData(node, frame(image, x), Qt::DecorationRole);
}

int UiCameraTreeIcons::stateFrame(const QString& state, bool highlighted) {
    // The comparison is case-sensitive: "Enable" counts as disabled and gives 40, or 60 when
    // highlighted.
    if (state == QLatin1String("enable")) {
        return highlighted ? kEnabledHighlightedFrame : kEnabledFrame;
    }
    return highlighted ? kDisabledHighlightedFrame : kDisabledFrame;
}
