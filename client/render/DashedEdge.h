#pragma once

#include <QPair>
#include <QVector>

// The dashes along one edge of a dashed border: dashes of 8 pixels with gaps of 4, the pixels left over
// spread over the first dashes so that the last one ends at the edge's end. Each dash is (first, end) with
// the end exclusive.
QVector<QPair<int, int>> dashesAlongEdge(int start, int length);
