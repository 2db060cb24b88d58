#pragma once

#include <QRect>
#include <QString>

// One cell of a snapshot: where it lies on the wall and what is drawn over it.
struct RenderCellInfo {
    int cell = 0;
    QRect rect;
    bool selected = false;
    QString text;
};
