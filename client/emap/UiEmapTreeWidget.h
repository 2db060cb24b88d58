#pragma once

#include <QPoint>
#include <QTreeWidget>

class QTreeWidgetItem;

// The tree widget of the e-map panel: the map tree (editable names, no dragging) and the resource tree, whose
// recorders, cameras, sensors and relays the operator drags onto a map as "application/emapdata". Every item
// carries an EmapItemData (or EmapMapData) as its column-0 data under Qt::UserRole; resource items carry, as
// column-1 data under Qt::UserRole, where the device stands (empty while free). A drag source only. GUI thread.
class UiEmapTreeWidget : public QTreeWidget {
    Q_OBJECT
public:
    explicit UiEmapTreeWidget(QWidget* parent = nullptr);

    // The item at a map number, the dot-separated positions from the top ("2.0": the third top-level item's
    // first child); null for an empty text or a position outside its level.
    QTreeWidgetItem* itemFromMapNumber(const QString& number) const;

    QPoint pressPos;
    bool dragArmed = false;
    // Whether top-level entries may be dragged (recorders onto a local map).
    bool topLevelDraggable = true;

signals:
    void itemEdited();

public slots:
    void emapItemDoubleClicked(const QModelIndex& index);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;

private:
    bool mayStartDrag(const QMouseEvent* event) const;
    void startDrag();
};

// Marks a resource item as free (its picture's frame at x 0, drag enabled, no location) or placed (the frame
// at x 40, drag disabled, column-1 data = `location`). Nothing for a null item.
void setResourceItemAvailable(QTreeWidgetItem* item, bool available, const QString& location);
