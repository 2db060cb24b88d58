#pragma once

#include <QList>

#include "interface/emap/EmapMapData.h"

// A map with its sub-maps, the form in which the store reads and writes the map tree: the widgets turn their
// tree items into nodes and back, so the store needs no widget.
struct EmapMapNode {
    EmapMapData map;
    QList<EmapMapNode> children;
};
