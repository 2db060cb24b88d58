/*
 * Turns mouse positions into cells and sets a cell's background to the palette colour of the
 * current mode. Press, drag and the corner button all check hasPaletteMode() before they index the
 * palette, since the owner can change the list through colorList(). The class keeps no other
 * record of what was painted than the cells themselves. A separate function fixes a table's size
 * to its contents and belongs after the labels are set.
 */
#include "widgets/UiScheduleTableWidget.h"

#include <QAbstractButton>
#include <QHeaderView>
#include <QMouseEvent>

#include <algorithm>

namespace {

constexpr int kHourColumns = 24;
constexpr int kDayRows = 7;
constexpr int kLabelPadding = 12;
constexpr int kFrameWidth = 2;

} // namespace

UiScheduleTableWidget::UiScheduleTableWidget(QWidget* parent)
    : QTableWidget(parent), colorList_{QColor(Qt::white),    QColor(Qt::blue),    QColor(Qt::green),
                                       QColor(255, 10, 255), QColor(255, 128, 0), QColor(Qt::yellow),
                                       QColor(Qt::black)} {
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    setMouseTracking(true);
    // The corner button is an internal child of QTableView, so it is found by searching the direct
    // children. Its click selects all cells by default; that connection is dropped before the fill
    // is connected.
    auto* cornerButton = findChild<QAbstractButton*>(QString(), Qt::FindDirectChildrenOnly);
    if (cornerButton != nullptr) {
        disconnect(cornerButton, &QAbstractButton::clicked, nullptr, nullptr);
        connect(cornerButton, &QAbstractButton::clicked, this, &UiScheduleTableWidget::onCornerButtonClicked);
    }
}

void UiScheduleTableWidget::setMode(int mode) {
    mode_ = mode;
}

// With the seven starting colours, modes 0 to 6 paint; the initial -1 does not.
bool UiScheduleTableWidget::hasPaletteMode() const {
    return mode_ >= 0 && mode_ < colorList_.size();
}

void UiScheduleTableWidget::onCornerButtonClicked() {
    if (!hasPaletteMode()) {
        return;
    }
    for (int row = 0; row < rowCount(); ++row) {
        for (int column = 0; column < columnCount(); ++column) {
            if (QTableWidgetItem* cell = item(row, column)) {
                cell->setBackground(colorList_.at(mode_));
            }
        }
    }
    // Sent once for the whole fill, not per cell.
    emit modified();
}

// The base class's mouse handling is left out on purpose: painting never moves the selection.
void UiScheduleTableWidget::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        paintCellAt(event->position().toPoint());
    }
}

void UiScheduleTableWidget::mouseMoveEvent(QMouseEvent* event) {
    // Mouse tracking also delivers moves with no button held. A move event's button() is always
    // NoButton, so the held buttons are tested instead.
    if (!(event->buttons() & Qt::LeftButton)) {
        event->ignore();
        return;
    }
    paintCellAt(event->position().toPoint());
}

void UiScheduleTableWidget::paintCellAt(const QPoint& position) {
    const int column = columnAt(position.x());
    const int row = rowAt(position.y());
    if (column == -1 || row == -1 || !hasPaletteMode()) {
        return;
    }
    QTableWidgetItem* cell = item(row, column);
    if (cell == nullptr) {
        return;
    }
    cell->setBackground(colorList_.at(mode_));
    // A one-row table also shows the column number in a painted cell: column 7 becomes 07.
    if (rowCount() == 1) {
        cell->setText(QStringLiteral("%1").arg(column, 2, 10, QLatin1Char('0')));
    }
    emit modified();
}

void adjustScheduleTableSize(QTableWidget* table) {
    // Columns are sized first because their widths are summed below. With a widest label of 30 and
    // 24 columns of 20, the width is 30 + 12 + 2 + 480 = 524.
    table->resizeColumnsToContents();
    QHeaderView* dayHeader = table->verticalHeader();
    const QFontMetrics metrics(dayHeader->font());
    int labelWidth = 0;
    for (int row = 0; row < table->rowCount(); ++row) {
        if (const QTableWidgetItem* label = table->verticalHeaderItem(row)) {
            labelWidth = std::max(labelWidth, metrics.boundingRect(label->text()).width());
        }
    }
    dayHeader->setFixedWidth(labelWidth + kLabelPadding);
    int width = dayHeader->width() + kFrameWidth;
    for (int column = 0; column < kHourColumns; ++column) {
        width += table->columnWidth(column);
    }
    int height = table->horizontalHeader()->height() + kFrameWidth;
    for (int row = 0; row < kDayRows; ++row) {
        height += table->rowHeight(row);
    }
    table->setMinimumSize(width, height);
    table->setMaximumSize(width, height);
}
