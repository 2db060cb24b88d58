#pragma once

#include <QColor>
#include <QList>

#include <cstdint>

class QAbstractButton;
class QButtonGroup;
class QTableWidget;

// The colouring of the schedule pages' week grids: seven day rows of 24 hour cells, each cell the palette
// colour of its value. A value outside the palette leaves its cell white.
namespace ScheduleGridPainting {

// Every cell gets an item with a solid white background.
void whitenCells(QTableWidget* grid);
void paintWeek(QTableWidget* grid, const QList<QColor>& palette, const int32_t (&days)[7][24]);
// Puts the legend buttons into the group under the ids 0, 1, ... and gives each a 16 x 16 icon of its colour.
void buildLegend(QButtonGroup* group, const QList<QAbstractButton*>& buttons, const QList<QColor>& palette);

} // namespace ScheduleGridPainting
