#pragma once

// The pictures of the setup tree's nodes: a frame of an icon strip as the file holds it, and what the model
// gives a node to draw.

#include <QImage>
#include <QModelIndex>
#include <QPixmap>

#include <gtest/gtest.h>

namespace setuptreewidgettest {

// The 20 x 20 frame at x of "./images/TreeIcon/<strip>".
inline QImage frameOf(const char* strip, int x) {
    const QPixmap file(QStringLiteral("./images/TreeIcon/") + QString::fromLatin1(strip));
    EXPECT_EQ(file.size(), QSize(80, 20)) << strip;
    return file.copy(x, 0, 20, 20).toImage().convertToFormat(QImage::Format_ARGB32);
}

inline QImage decorationOf(const QModelIndex& index) {
    return index.data(Qt::DecorationRole).value<QPixmap>().toImage().convertToFormat(QImage::Format_ARGB32);
}

} // namespace setuptreewidgettest
