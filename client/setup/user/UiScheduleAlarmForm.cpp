/*
 * Draws a recorder's alarm week as a coloured grid and sizes the grid to its content. The
 * constructor sets up palette, legend and white cells once; refreshSetting() then reads the alarms
 * and repaints from the same palette, which the table itself keeps. Each showing fits the table
 * anew before the base class handles the event.
 */
#include "setup/user/UiScheduleAlarmForm.h"

#include <QButtonGroup>
#include <QEvent>
#include <QFontMetrics>
#include <QHeaderView>

#include <algorithm>

#include "setup/user/ScheduleGridPainting.h"
#include "ui_UiScheduleAlarmForm.h"

namespace {

constexpr int kAlarmGridFrame = 2;
constexpr int kAlarmSettingTab = 1;

// The size a layout gives the header: its size hint within its minimum and maximum.
QSize laidOutHeaderSize(const QHeaderView& header) {
    // The maximum is applied last: a hint of 60 under a minimum of 80 gives 80, and a maximum of
    // 70 would bring that down to 70.
    return header.sizeHint().expandedTo(header.minimumSize()).boundedTo(header.maximumSize());
}

} // namespace

UiScheduleAlarmForm::UiScheduleAlarmForm() : form_(new Ui::UiScheduleAlarmForm) {
    form_->setupUi(this);
    initPage();
}

UiScheduleAlarmForm::~UiScheduleAlarmForm() {
    delete form_;
}

void UiScheduleAlarmForm::initPage() {
    // A reference into the table, so the colours set here are the ones refreshSetting() paints
    // with: value 0 is blue, value 1 is white.
    QList<QColor>& palette = form_->scheduleRegularTable->colorList();
    palette.clear();
    palette << QColor(Qt::blue) << QColor(Qt::white);
    legend_ = new QButtonGroup(this);
    ScheduleGridPainting::buildLegend(legend_, {form_->scheduleEnableRadio, form_->scheduleDisableRadio}, palette);
    ScheduleGridPainting::whitenCells(form_->scheduleRegularTable);
    form_->scheduleModeGroup->setEnabled(false);
    form_->holidayLabel->hide();
    form_->holidayTableWidget->hide();
    form_->scheduleHolidayTable->hide();
}

void UiScheduleAlarmForm::refreshSetting() {
    alarmSetting_.getAllAlarms();
    ScheduleGridPainting::paintWeek(form_->scheduleRegularTable, form_->scheduleRegularTable->colorList(),
                                    alarmSetting_.getScheduleRecord()->days);
}

void UiScheduleAlarmForm::on_pushButton_clicked() {
    emit changedSettingChildSignal(0, kAlarmSettingTab);
}

void UiScheduleAlarmForm::fitScheduleTable() {
    QTableWidget* grid = form_->scheduleRegularTable;
    grid->resizeColumnsToContents();
    QHeaderView* days = grid->verticalHeader();
    const QFontMetrics metrics(days->font());
    int widest = 0;
    for (int row = 0; row < grid->rowCount(); ++row) {
        // A row without a header item counts as an empty text.
        const QTableWidgetItem* label = grid->verticalHeaderItem(row);
        widest = std::max(widest, metrics.boundingRect(label != nullptr ? label->text() : QString()).width());
    }
    // Set before the header is measured below, so that the widest day name counts in the table's
    // width.
    days->setMinimumWidth(widest);
    // Before the grid is laid out the header's own width is not yet the one it will take; the view gives it
    // its size hint within its bounds.
    int width = laidOutHeaderSize(*days).width() + kAlarmGridFrame;
    // For example, a header of 80, the frame of 2 and 24 columns of 20 make a width of 562.
    for (int column = 0; column < grid->columnCount(); ++column) {
        width += grid->columnWidth(column);
    }
    int height = laidOutHeaderSize(*grid->horizontalHeader()).height() + kAlarmGridFrame;
    for (int row = 0; row < grid->rowCount(); ++row) {
        height += grid->rowHeight(row);
    }
    grid->setFixedSize(width, height);
}

void UiScheduleAlarmForm::showEvent(QShowEvent* event) {
    fitScheduleTable();
    UiFormObject::showEvent(event);
}

void UiScheduleAlarmForm::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        form_->retranslateUi(this);
    }
    UiFormObject::changeEvent(event);
}
