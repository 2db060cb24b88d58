/*
 * Converts between tree widget items and nested EmapMapNode values, and marks which devices of a
 * resource tree are available. Each item carries its data in column 0 under Qt::UserRole, which
 * nodeOf reads and makeItem writes. makeItem and addItems call each other to build whole subtrees,
 * while markDevices walks an existing one.
 */
#include "emap/EmapTreeItems.h"

#include <QPixmap>
#include <QTreeWidget>

#include "emap/UiEmapTreeWidget.h"
#include "interface/emap/EmapItemKinds.h"
#include "interface/emap/IfEmap.h"

EmapMapNode EmapTreeItems::nodeOf(const QTreeWidgetItem* item) {
    EmapMapNode node{EmapMapData::fromVariant(item->data(0, Qt::UserRole)), {}};
    for (int i = 0; i < item->childCount(); ++i) {
        node.children.append(nodeOf(item->child(i)));
    }
    return node;
}

QList<EmapMapNode> EmapTreeItems::nodesOf(const QTreeWidget* tree) {
    QList<EmapMapNode> nodes;
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        nodes.append(nodeOf(tree->topLevelItem(i)));
    }
    return nodes;
}

QTreeWidgetItem* EmapTreeItems::makeItem(const EmapMapNode& node) {
    // The item has no parent yet; it belongs to the caller until addItems hands it to a parent
    // item or a tree.
    auto* item = new QTreeWidgetItem;
    item->setText(0, node.map.Name);
    item->setToolTip(0, node.map.Name);
    // Every type but the recorder map gets the local map's picture; the icon is the top left 20 by
    // 20 pixels of it.
    const QPixmap strip(EmapItemKinds::treePicturePath(
        node.map.Type == EmapItemData::kRecorderMap ? EmapItemData::kRecorderMap : EmapItemData::kLocalMap));
    item->setIcon(0, QIcon(strip.copy(0, 0, 20, 20)));
    item->setData(0, Qt::UserRole, QVariant::fromValue(node.map));
    addItems(item, node.children);
    return item;
}

void EmapTreeItems::addItems(QTreeWidgetItem* parent, const QList<EmapMapNode>& nodes) {
    for (const EmapMapNode& node : nodes) {
        parent->addChild(makeItem(node));
    }
}

void EmapTreeItems::addItems(QTreeWidget* tree, const QList<EmapMapNode>& nodes) {
    for (const EmapMapNode& node : nodes) {
        tree->addTopLevelItem(makeItem(node));
    }
}

bool EmapTreeItems::refreshResourceTree(const IfEmap& emap, QTreeWidgetItem* item) {
    if (item == nullptr) {
        return false;
    }
    // Opened once, for the recorder number of the starting item, and used for the whole subtree.
    const auto store = emap.openDvrStore(EmapItemData::fromVariant(item->data(0, Qt::UserRole)).ServerID);
    markDevices(item, store.get());
    return true;
}

void EmapTreeItems::markDevices(QTreeWidgetItem* item, QSettings* store) {
    const EmapItemData device = EmapItemData::fromVariant(item->data(0, Qt::UserRole));
    if (EmapItemKinds::isDevice(device.Type)) {
        const QString location = IfEmap::deviceMapIndex(device, store);
        // An empty index means that the device is on no map, which makes it available.
        setResourceItemAvailable(item, location.isEmpty(), location);
    }
    // Items that are not devices are walked too, so devices below them are reached.
    for (int i = 0; i < item->childCount(); ++i) {
        markDevices(item->child(i), store);
    }
}
