#pragma once

#include <QList>
#include <QPixmap>
#include <QVariant>
#include <QVector>
#include <QWidget>

// One node of the live view's camera tree: its numbered data columns, a 20 x 20 icon and its children,
// which it owns. Never shown and without a parent widget; the tree model makes and deletes nodes on the GUI
// thread.
class UiPreviewCameraTreeItem : public QWidget {
    Q_OBJECT

public:
    static constexpr int kIconSize = 20;

    UiPreviewCameraTreeItem(const QVector<QVariant>& data, UiPreviewCameraTreeItem* parent = nullptr);
    ~UiPreviewCameraTreeItem() override;

    UiPreviewCameraTreeItem* child(int number) const;
    int childCount() const;
    // The position among the parent's children; 0 for the root.
    int childNumber() const;
    int columnCount() const;
    QVariant data(int column) const;
    bool setData(int column, const QVariant& value);
    bool insertChildren(int position, int count, int columns);
    bool removeChildren(int position, int count);
    bool insertColumns(int position, int columns);
    bool removeColumns(int position, int columns);
    UiPreviewCameraTreeItem* parentItem() const { return parentNode; }

    QPixmap icon() const { return iconPixmap; }
    // Keeps the top-left 20 x 20 square; whether that is a usable picture.
    bool setIcon(const QPixmap& pixmap);

private:
    UiPreviewCameraTreeItem* parentNode;
    QList<UiPreviewCameraTreeItem*> childNodes;
    QVector<QVariant> columns;
    QPixmap iconPixmap;
};
