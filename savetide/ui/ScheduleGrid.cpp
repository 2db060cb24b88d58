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

// The forms fix each table's size for 24 columns of its header's default width and rows of 22 pixels. Rows
// sized to their contents in the font the client's language brings ("Roboto" for English) grow past that and
// cut the last one off, so every section keeps a fixed size.
void ScheduleGrid::showModel(QTableView* view, QStandardItemModel* model) {
    view->setModel(model);
    QHeaderView* hours = view->horizontalHeader();
    QHeaderView* rows = view->verticalHeader();
    hours->setFixedHeight(kScheduleGridHeaderHeight);
    hours->setSectionResizeMode(QHeaderView::Fixed);
    rows->setSectionResizeMode(QHeaderView::Fixed);
    // Below the minimum the font gives, which setRowHeight would otherwise keep to.
    rows->setMinimumSectionSize(kScheduleGridRowHeight);
    for (int hour = 0; hour < kHoursPerDay; ++hour) {
        view->setColumnWidth(hour, hours->defaultSectionSize());
    }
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
