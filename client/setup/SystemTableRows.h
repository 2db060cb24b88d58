#pragma once

#include <QStringList>
#include <QVariant>

#include <span>

class UiSystemTableModel;

// Writes the cells of a row in column order, column 0 first (it sets the row's id).
void writeRowCells(UiSystemTableModel& model, int row, const QStringList& cells);

// Appends a row of the cells unless a row with the id of cells[0] is there already; true when it appended.
bool appendUniqueRow(UiSystemTableModel& model, const QStringList& cells);

// The translated horizontal display header of a section from a table of texts (null: no header); invalid
// for every other section, orientation or role.
QVariant tableHeader(const char* context, std::span<const char* const> headers, int section,
                     Qt::Orientation orientation, int role);

// Appends a row of the cells unless a row already holds the key (cells[0], cells[1]); true when it appended.
bool appendUniqueKeyedRow(UiSystemTableModel& model, const QStringList& cells);
