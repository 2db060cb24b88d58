/*
 * Implements the nodes of the setup tree, linked by owning child lists and plain parent pointers.
 * Deleting a node deletes its subtree, while accessors answer a bad row or column with a harmless
 * result.
 */
#include "setup/SetupTreeItem.h"

SetupTreeItem::SetupTreeItem(const QList<QVariant>& data, SetupTreeItem* parent)
    : itemData_(data), parent_(parent) {}

SetupTreeItem::~SetupTreeItem() {
    // Does not take the node out of its parent's list; removeChild and removeChildren do that
    // before they delete.
    qDeleteAll(children_);
}

void SetupTreeItem::appendChild(SetupTreeItem* child) {
    children_.append(child);
}

SetupTreeItem* SetupTreeItem::child(int row) const {
    return row < 0 || row >= childCount() ? nullptr : children_.at(row);
}

QVariant SetupTreeItem::data(int column) const {
    return column < 0 || column >= columnCount() ? QVariant() : itemData_.at(column);
}

void SetupTreeItem::setData(int column, const QVariant& value) {
    if (column >= 0 && column < columnCount()) {
        itemData_[column] = value;
    }
}

int SetupTreeItem::row() const {
    if (parent_ == nullptr) {
        return 0;
    }
    // The const_cast only matches the list's element type; nothing is changed. The search is
    // linear in the number of siblings.
    return static_cast<int>(parent_->children_.indexOf(const_cast<SetupTreeItem*>(this)));
}

bool SetupTreeItem::removeChild(SetupTreeItem* child) {
    const qsizetype position = children_.lastIndexOf(child);
    if (position < 0) {
        return false;
    }
    delete children_.takeAt(position);
    return true;
}

void SetupTreeItem::removeChildren(int position, int count) {
    // Later siblings move down after a removal, so the position stays the same. With 3 children,
    // position 1 and count 5, two are destroyed and the loop ends when childCount() is 1.
    for (int removed = 0; removed < count && position >= 0 && position < childCount(); ++removed) {
        delete children_.takeAt(position);
    }
}

void SetupTreeItem::setEnabled(bool enabled) {
    enabled_ = enabled;
    for (SetupTreeItem* child : children_) {
        child->setEnabled(enabled);
    }
}
