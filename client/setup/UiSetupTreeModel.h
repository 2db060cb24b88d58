#pragma once

#include <QAbstractItemModel>

class SetupTreeItem;

// The setup tree's read-only model of one column: shows the nodes of SetupTreeItem that the tree widget builds
// and changes. The widget changes the tree through the operations below, which tell the views about rows
// that come and go in the part of the tree below the root; nodes not yet hung below it change silently.
// Owns the root and so every node. GUI thread only.
class UiSetupTreeModel : public QAbstractItemModel {
    Q_OBJECT

public:
    static constexpr int kIconSize = 20;

    UiSetupTreeModel(SetupTreeItem* root, QObject* parent);
    ~UiSetupTreeModel() override;

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& index) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    // The text, and the icon at 20 x 20 in the disabled mode for a disabled node and the On state for the
    // entered one.
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    // Selectable and enabled for every node, also a disabled one: the tree widget keeps the selection off
    // disabled nodes itself.
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    SetupTreeItem* root() const { return root_; }
    // Null for an invalid index.
    SetupTreeItem* itemFromIndex(const QModelIndex& index) const;
    // Invalid for the root and for a node not below it.
    QModelIndex indexOf(SetupTreeItem* node) const;

    void appendChild(SetupTreeItem* parent, SetupTreeItem* child);
    void removeChildren(SetupTreeItem* parent, int position, int count);
    // False when `child` is not a child of `parent`.
    bool removeChild(SetupTreeItem* parent, SetupTreeItem* child);
    // The views repaint the node, or the node and everything below it.
    void nodeChanged(SetupTreeItem* node);
    void subtreeChanged(SetupTreeItem* node);
    // The header and every node: after the texts changed.
    void allChanged();

private:
    bool isBelowRoot(const SetupTreeItem* node) const;

    SetupTreeItem* root_;
};
