/*
 * Colours the cells of a week table and the icons of its legend buttons from one palette, in which
 * a number is both a cell value and a button id. Both cell painters go through cellItem(), so a
 * fresh table needs no items beforehand. Nothing is kept between calls.
 */
#include "setup/user/ScheduleGridPainting.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QPixmap>
#include <QTableWidget>

namespace ScheduleGridPainting {

namespace {

constexpr int kLegendIconSide = 16;

// Creates a missing item, which the grid then owns; an existing one keeps its text.
QTableWidgetItem* cellItem(QTableWidget* grid, int row, int column) {
    QTableWidgetItem* item = grid->item(row, column);
    if (item == nullptr) {
        item = new QTableWidgetItem();
        grid->setItem(row, column, item);
    }
    return item;
}

} // namespace

void whitenCells(QTableWidget* grid) {
    for (int row = 0; row < grid->rowCount(); ++row) {
        for (int column = 0; column < grid->columnCount(); ++column) {
            cellItem(grid, row, column)->setBackground(QBrush(Qt::white, Qt::SolidPattern));
        }
    }
}

void paintWeek(QTableWidget* grid, const QList<QColor>& palette, const int32_t (&days)[7][24]) {
    // A grid smaller than 7 by 24 is painted as far as it goes; cells beyond the week keep their
    // background.
    for (int day = 0; day < std::min(grid->rowCount(), 7); ++day) {
        for (int hour = 0; hour < std::min(grid->columnCount(), 24); ++hour) {
            const int32_t value = days[day][hour];
            // With a palette of two colours, 1 picks the second, while 2 and -1 give white.
            const QColor colour = value >= 0 && value < palette.size() ? palette[value] : QColor(Qt::white);
            cellItem(grid, day, hour)->setBackground(QBrush(colour, Qt::SolidPattern));
        }
    }
}

void buildLegend(QButtonGroup* group, const QList<QAbstractButton*>& buttons, const QList<QColor>& palette) {
    for (int id = 0; id < buttons.size(); ++id) {
        group->addButton(buttons[id], id);
        QPixmap swatch(kLegendIconSide, kLegendIconSide);
        swatch.fill(id < palette.size() ? palette[id] : QColor(Qt::white));
        buttons[id]->setIcon(QIcon(swatch));
    }
}

} // namespace ScheduleGridPainting
