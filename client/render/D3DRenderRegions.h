#pragma once

#include <QSize>
#include <QtGlobal>

// The overlay regions of each cell, and those kept spare for the whole picture.
constexpr int kCellRegions = 4;
constexpr int kSpareRegions = 12;

// `size`, no wider and no higher than `limit`.
inline QSize clamped(QSize size, QSize limit) {
    return QSize(qMin(size.width(), limit.width()), qMin(size.height(), limit.height()));
}
