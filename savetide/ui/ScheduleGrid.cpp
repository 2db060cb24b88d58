#include "ScheduleGrid.h"

#include "DayMasks.h"

#include <QHeaderView>
#include <QStandardItemModel>
#include <QTableView>

namespace {

constexpr int kScheduleGridHeaderHeight = 24;
constexpr int kScheduleGridRowHeight = 22;

} // namespace

QColor ScheduleGrid::offColour() {
    return Qt::white;
}

QColor ScheduleGrid::runColour() {
    return QColor(195, 0, 255);
}

QColor ScheduleGrid::dataColour() {
    return Qt::blue;
}

QStandardItemModel* ScheduleGrid::makeModel(int rows, QObject* parent) {
    auto* model = new QStandardItemModel(rows, kHoursPerDay, parent);
    for (int hour = 0; hour < kHoursPerDay; ++hour) {
        model->setHorizontalHeaderItem(
            hour, new QStandardItem(QStringLiteral("%1").arg(hour, 2, 10, QLatin1Char('0'))));
        for (int row = 0; row < rows; ++row) {
            model->setItem(row, hour, new QStandardItem());
        }
    }
    return model;
}

void ScheduleGrid::showModel(QTableView* view, QStandardItemModel* model) {
    view->setModel(model);
    view->resizeColumnsToContents();
    view->resizeRowsToContents();
    view->horizontalHeader()->setFixedHeight(kScheduleGridHeaderHeight);
    view->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    for (int row = 0; row < model->rowCount(); ++row) {
        view->setRowHeight(row, kScheduleGridRowHeight);
    }
}

void ScheduleGrid::paintRow(QStandardItemModel* model, int row, uint32_t mask, const QColor& onColour) {
    for (int hour = 0; hour < kHoursPerDay; ++hour) {
        paintCell(model, row, hour, (mask >> hour & 1u) != 0, onColour);
    }
}

void ScheduleGrid::paintCell(QStandardItemModel* model, int row, int hour, bool on, const QColor& onColour) {
    model->setData(model->index(row, hour), on ? onColour : offColour(), Qt::BackgroundRole);
}
