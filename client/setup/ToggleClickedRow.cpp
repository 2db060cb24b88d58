/*
 * Lets a click unselect a row although the view selects on the same click: the mark tells a fresh
 * selection from an old one. The Rows flag extends the deselection from the clicked cell to its
 * whole row.
 */
#include "setup/ToggleClickedRow.h"

#include <QAbstractItemView>
#include <QItemSelectionModel>

void toggleClickedRow(QAbstractItemView* view, bool& justSelected, const QModelIndex& index) {
    if (justSelected) {
        justSelected = false;
        return;
    }
    QItemSelectionModel* selection = view->selectionModel();
    if (selection->isSelected(index)) {
        selection->select(index, QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
    }
}
