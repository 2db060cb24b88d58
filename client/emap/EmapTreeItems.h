#pragma once

#include <QList>

#include "interface/emap/EmapMapNode.h"

class IfEmap;
class QSettings;
class QTreeWidget;
class QTreeWidgetItem;

// The e-map's tree items and the store: the map tree's items turned into the nodes the store writes and the
// nodes it reads turned into items, and the resource tree's devices marked as placed or free from a
// recorder's store. GUI thread.
class EmapTreeItems {
public:
    // The map of an item (column 0, Qt::UserRole) with its subtree.
    static EmapMapNode nodeOf(const QTreeWidgetItem* item);
    static QList<EmapMapNode> nodesOf(const QTreeWidget* tree);
    // New items for the nodes under `parent`: text and tool tip the map's name, the first 20 x 20 frame of
    // "emap.png" (recorder map) or "remap.png" as icon, the map as data.
    static void addItems(QTreeWidgetItem* parent, const QList<EmapMapNode>& nodes);
    static void addItems(QTreeWidget* tree, const QList<EmapMapNode>& nodes);
    // Marks the devices of a recorder's resource-tree branch as placed on the map the recorder's store names
    // for them, or as free; false for a null item.
    static bool refreshResourceTree(const IfEmap& emap, QTreeWidgetItem* item);

private:
    static QTreeWidgetItem* makeItem(const EmapMapNode& node);
    static void markDevices(QTreeWidgetItem* item, QSettings* store);
};
