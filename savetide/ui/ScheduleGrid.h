#pragma once

#include <QColor>

#include <cstdint>

class QStandardItemModel;
class QTableView;

// The hour grids of the schedule dialogs: models of 24 hour columns labelled "00" to "23", their table
// settings, and cells painted in the program's schedule colours by the bits of an hour mask.
class ScheduleGrid {
public:
    static QColor offColour();
    // The hours in which a backup runs.
    static QColor runColour();
    // The recorded hours a backup copies.
    static QColor dataColour();

    // A model of `rows` rows of 24 empty items, owned by `parent`.
    static QStandardItemModel* makeModel(int rows, QObject* parent);
    // Shows the model in the view: a 24-pixel header, fixed sections, hour columns of the header's default
    // section size and 22-pixel rows, whatever the font.
    static void showModel(QTableView* view, QStandardItemModel* model);
    // Cell h of the row takes `onColour` when bit h of the mask is set, else white.
    static void paintRow(QStandardItemModel* model, int row, uint32_t mask, const QColor& onColour);
    static void paintCell(QStandardItemModel* model, int row, int hour, bool on, const QColor& onColour);
};
