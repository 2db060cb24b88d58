#pragma once

#include <QList>
#include <QString>

#include "render/RenderCellInfo.h"

// A snapshot of a wall: its size, the cells composed into it and the file it is saved to. The image
// format numbers: -1 not chosen, 0 BMP, 1 JPEG, 3 PNG.
struct SnapshotInfo {
    int width = 0;
    int height = 0;
    int imageFormat = -1;
    QString fileName;
    QList<RenderCellInfo> cells;
};
