/*
 * Fills setup tables from lists of texts and looks up their headers. The append functions first
 * compare the new cells with the ids or keys the model reports, then add an empty row and write it
 * cell by cell.
 */
#include "setup/SystemTableRows.h"

#include "setup/system/UiSystemTableModel.h"

#include <QCoreApplication>

void writeRowCells(UiSystemTableModel& model, int row, const QStringList& cells) {
    for (int column = 0; column < cells.size(); ++column) {
        model.setData(model.index(row, column), cells.at(column), Qt::EditRole);
    }
}

bool appendUniqueRow(UiSystemTableModel& model, const QStringList& cells) {
    // An empty list has no id to compare, so it is refused before first() is called.
    if (cells.isEmpty() || model.getRowIdList().contains(cells.first())) {
        return false;
    }
    // The count before appending is the new row's index: with 3 rows present, the new one is row
    // 3.
    const int row = model.rowCount();
    model.appendRows(1);
    writeRowCells(model, row, cells);
    return true;
}

bool appendUniqueKeyedRow(UiSystemTableModel& model, const QStringList& cells) {
    // The key needs two cells; a shorter list is refused before at(1) is reached.
    if (cells.size() < 2 || model.getRowKeyList().contains(qMakePair(cells.at(0), cells.at(1)))) {
        return false;
    }
    const int row = model.rowCount();
    model.appendRows(1);
    writeRowCells(model, row, cells);
    return true;
}

QVariant tableHeader(const char* context, std::span<const char* const> headers, int section,
                     Qt::Orientation orientation, int role) {
    // The section is checked for being negative before the cast, which would turn -1 into a huge
    // size_t.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
        static_cast<size_t>(section) >= headers.size() || headers[static_cast<size_t>(section)] == nullptr) {
        return {};
    }
    return QCoreApplication::translate(context, headers[static_cast<size_t>(section)]);
}
