#pragma once

class QAbstractItemView;
class QModelIndex;

// A table's row click: the click that just selected its row only clears the model's mark (`justSelected`, set
// by the model when the selection changed); a click on a row that was selected before unselects it.
void toggleClickedRow(QAbstractItemView* view, bool& justSelected, const QModelIndex& index);
