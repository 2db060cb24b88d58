/*
 * Keeps one tree node: its column values, its icon and the children it owns, so that deleting a
 * node deletes the whole subtree. Positions are checked first, and a call out of range changes
 * nothing. Column insertions and removals run down through the children, to keep the rows of a
 * subtree in step.
 */
#include "preview_playback/UiPreviewCameraTreeItem.h"

// Only notes the parent and does not join its child list; insertChildren does both.
UiPreviewCameraTreeItem::UiPreviewCameraTreeItem(const QVector<QVariant>& data, UiPreviewCameraTreeItem* parent)
    : parentNode(parent), columns(data) {
    // The relative path is resolved from the working directory; if the image can't be loaded, the
    // icon is null and the node is still built.
    setIcon(QPixmap(QStringLiteral("./images/TreeIcon/nvr.png")));
}

UiPreviewCameraTreeItem::~UiPreviewCameraTreeItem() {
    qDeleteAll(childNodes);
}

UiPreviewCameraTreeItem* UiPreviewCameraTreeItem::child(int number) const {
    return number >= 0 && number < childNodes.size() ? childNodes[number] : nullptr;
}

int UiPreviewCameraTreeItem::childCount() const {
    return static_cast<int>(childNodes.size());
}

// Searches the parent's list for this pointer, so the cost grows with the number of siblings. A
// node without a parent reports 0, and one missing from its parent's list -1.
int UiPreviewCameraTreeItem::childNumber() const {
    if (parentNode == nullptr) {
        return 0;
    }
    return static_cast<int>(parentNode->childNodes.indexOf(const_cast<UiPreviewCameraTreeItem*>(this)));
}

int UiPreviewCameraTreeItem::columnCount() const {
    return static_cast<int>(columns.size());
}

QVariant UiPreviewCameraTreeItem::data(int column) const {
    return column >= 0 && column < columns.size() ? columns[column] : QVariant();
}

bool UiPreviewCameraTreeItem::setData(int column, const QVariant& value) {
    if (column < 0 || column >= columns.size()) {
        return false;
    }
    columns[column] = value;
    return true;
}

bool UiPreviewCameraTreeItem::insertChildren(int position, int count, int columnsOfEach) {
    // A position equal to the size is allowed and appends.
    if (position < 0 || position > childNodes.size()) {
        return false;
    }
    for (int row = 0; row < count; ++row) {
        // Inserting at the same position each time pushes the earlier new nodes back, which
        // doesn't matter as they are all alike: empty values in each column.
        childNodes.insert(position, new UiPreviewCameraTreeItem(QVector<QVariant>(columnsOfEach), this));
    }
    return true;
}

bool UiPreviewCameraTreeItem::removeChildren(int position, int count) {
    if (position < 0 || count < 0 || position + count > childNodes.size()) {
        return false;
    }
    for (int row = 0; row < count; ++row) {
        // The next child moves up into position after each removal, so the index stays fixed:
        // taking 2 at position 1 from A, B, C, D deletes B, then C.
        delete childNodes.takeAt(position);
    }
    return true;
}

bool UiPreviewCameraTreeItem::insertColumns(int position, int count) {
    if (position < 0 || position > columns.size()) {
        return false;
    }
    columns.insert(position, count, QVariant());
    for (UiPreviewCameraTreeItem* node : std::as_const(childNodes)) {
        // A child with fewer columns than position refuses the change, for its own subtree as
        // well; its result is not passed on.
        node->insertColumns(position, count);
    }
    return true;
}

bool UiPreviewCameraTreeItem::removeColumns(int position, int count) {
    if (position < 0 || count < 0 || position + count > columns.size()) {
        return false;
    }
    columns.remove(position, count);
    for (UiPreviewCameraTreeItem* node : std::as_const(childNodes)) {
        node->removeColumns(position, count);
    }
    return true;
}

bool UiPreviewCameraTreeItem::setIcon(const QPixmap& pixmap) {
    // Crops to the top left corner and does not scale. A null pixmap gives a null copy, so the
    // result is false, but the old icon is already replaced.
    iconPixmap = pixmap.copy(0, 0, kIconSize, kIconSize);
    return !iconPixmap.isNull();
}
