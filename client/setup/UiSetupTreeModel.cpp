/*
 * Adapts a tree of SetupTreeItem nodes to Qt's model interface, with each index carrying its
 * node's pointer. The root has no index of its own: an invalid index stands for it, and its text
 * serves as the header. Changes go through appendChild and removeChildren, which wrap the edit in
 * Qt's begin and end calls when the parent hangs in the tree. isBelowRoot makes that choice, and
 * indexOf relies on it as well.
 */
#include "setup/UiSetupTreeModel.h"

#include <QIcon>

#include <algorithm>

#include "setup/SetupTreeItem.h"

UiSetupTreeModel::UiSetupTreeModel(SetupTreeItem* root, QObject* parent) : QAbstractItemModel(parent), root_(root) {}

UiSetupTreeModel::~UiSetupTreeModel() {
    delete root_;
}

SetupTreeItem* UiSetupTreeModel::itemFromIndex(const QModelIndex& index) const {
    return index.isValid() ? static_cast<SetupTreeItem*>(index.internalPointer()) : nullptr;
}

// hasIndex checks the row and column against rowCount and columnCount, so a position out of range
// gives an invalid index before any node is touched.
QModelIndex UiSetupTreeModel::index(int row, int column, const QModelIndex& parent) const {
    if (!hasIndex(row, column, parent)) {
        return QModelIndex();
    }
    const SetupTreeItem* parentItem = parent.isValid() ? itemFromIndex(parent) : root_;
    SetupTreeItem* child = parentItem->child(row);
    return child == nullptr ? QModelIndex() : createIndex(row, column, child);
}

QModelIndex UiSetupTreeModel::parent(const QModelIndex& index) const {
    const SetupTreeItem* node = itemFromIndex(index);
    if (node == nullptr) {
        return QModelIndex();
    }
    SetupTreeItem* parentItem = node->parentItem();
    // Top-level nodes report an invalid parent, since the views know the root by no other index.
    if (parentItem == nullptr || parentItem == root_) {
        return QModelIndex();
    }
    return createIndex(parentItem->row(), 0, parentItem);
}

int UiSetupTreeModel::rowCount(const QModelIndex& parent) const {
    // By Qt's convention, children hang below column 0 alone.
    if (parent.column() > 0) {
        return 0;
    }
    const SetupTreeItem* node = parent.isValid() ? itemFromIndex(parent) : root_;
    return node->childCount();
}

int UiSetupTreeModel::columnCount(const QModelIndex& parent) const {
    const SetupTreeItem* node = parent.isValid() ? itemFromIndex(parent) : root_;
    return node->columnCount();
}

QVariant UiSetupTreeModel::data(const QModelIndex& index, int role) const {
    const SetupTreeItem* node = itemFromIndex(index);
    if (node == nullptr) {
        return QVariant();
    }
    if (role == Qt::DisplayRole) {
        return node->data(index.column());
    }
    if (role == Qt::DecorationRole && node->icon() != nullptr) {
        return node->icon()->pixmap(QSize(kIconSize, kIconSize), node->isEnabled() ? QIcon::Normal : QIcon::Disabled,
                                    node->isCurrent() ? QIcon::On : QIcon::Off);
    }
    return QVariant();
}

QVariant UiSetupTreeModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole) {
        return root_->data(section);
    }
    return QVariant();
}

Qt::ItemFlags UiSetupTreeModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) {
        return Qt::NoItemFlags;
    }
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled;
}

// Climbs the parent links and counts the root itself as below the root, so that top-level rows are
// announced too.
bool UiSetupTreeModel::isBelowRoot(const SetupTreeItem* node) const {
    for (const SetupTreeItem* step = node; step != nullptr; step = step->parentItem()) {
        if (step == root_) {
            return true;
        }
        // A node can name a parent without being among its children yet. Such a node has no row,
        // so no index may be made for it.
        if (step->row() < 0) {
            return false;
        }
    }
    return false;
}

QModelIndex UiSetupTreeModel::indexOf(SetupTreeItem* node) const {
    if (node == nullptr || node == root_ || !isBelowRoot(node)) {
        return QModelIndex();
    }
    return createIndex(node->row(), 0, node);
}

// The parent must not be null. A branch can be put together detached and then appended whole,
// which announces just its top node as one new row.
void UiSetupTreeModel::appendChild(SetupTreeItem* parent, SetupTreeItem* child) {
    if (!isBelowRoot(parent)) {
        parent->appendChild(child);
        return;
    }
    const int row = parent->childCount();
    beginInsertRows(indexOf(parent), row, row);
    parent->appendChild(child);
    endInsertRows();
}

void UiSetupTreeModel::removeChildren(SetupTreeItem* parent, int position, int count) {
    // Cuts the range at the last child: with 5 children, position 3 and count 10, last is min(13,
    // 5) - 1 = 4. A count of 0 or a position past the end gives last < position, and nothing
    // happens.
    const int last = std::min(position + count, parent->childCount()) - 1;
    if (position < 0 || last < position) {
        return;
    }
    if (!isBelowRoot(parent)) {
        parent->removeChildren(position, count);
        return;
    }
    // Qt needs this call while the rows still exist, so that views and persistent indexes can let
    // go of them.
    beginRemoveRows(indexOf(parent), position, last);
    parent->removeChildren(position, count);
    endRemoveRows();
}

bool UiSetupTreeModel::removeChild(SetupTreeItem* parent, SetupTreeItem* child) {
    if (child == nullptr || child->parentItem() != parent || child->row() < 0) {
        return false;
    }
    removeChildren(parent, child->row(), 1);
    return true;
}

void UiSetupTreeModel::nodeChanged(SetupTreeItem* node) {
    const QModelIndex index = indexOf(node);
    if (index.isValid()) {
        emit dataChanged(index, index);
    }
}

// Sends one dataChanged per node, parent before children. For the root, nodeChanged finds no valid
// index and stays silent, but the walk still goes on to its children.
void UiSetupTreeModel::subtreeChanged(SetupTreeItem* node) {
    if (node == nullptr) {
        return;
    }
    nodeChanged(node);
    for (int row = 0; row < node->childCount(); ++row) {
        subtreeChanged(node->child(row));
    }
}

void UiSetupTreeModel::allChanged() {
    emit headerDataChanged(Qt::Horizontal, 0, root_->columnCount() - 1);
    subtreeChanged(root_);
}
