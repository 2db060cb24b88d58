/*
 * Shows seven consecutive days, each as a pair of one-row hour grids: the hours that run and the
 * hours of data copied. The constructor binds labels and tables by name and gives each table its
 * own model. After that showSchedule() only rewrites date texts and repaints cells, so it can be
 * called again for each opening.
 */
#include "UiTaskPreview.h"

#include "ScheduleGrid.h"
#include "UiTaskSettingForm.h"
#include "ui_UiTaskPreview.h"

#include <QScrollBar>

namespace {

const char* const kPreviewDateFormat = "MM/dd";

} // namespace

UiTaskPreview::UiTaskPreview(UiTaskSettingForm* parent)
    : UiBackupBaseDialog(parent, QStringLiteral("Weekly View")), form_(new Ui::UiTaskPreview),
      clock_(&QDateTime::currentDateTime) {
    form_->setupUi(contentWidget());
    connect(form_->btnOK, &QPushButton::clicked, this, &UiTaskPreview::on_btnOK_clicked);
    // Has to follow setupUi(), which creates the widgets searched for, and precede the loop, which
    // uses the table pointers.
    collectDays();
    for (Day& day : days_) {
        day.runModel = ScheduleGrid::makeModel(1, this);
        day.dataModel = ScheduleGrid::makeModel(1, this);
        ScheduleGrid::showModel(day.runTable, day.runModel);
        ScheduleGrid::showModel(day.dataTable, day.dataModel);
    }
}

UiTaskPreview::~UiTaskPreview() {
    delete form_;
}

void UiTaskPreview::collectDays() {
    for (int index = 0; index < WeeklyRunDays::kDays; ++index) {
        // Widget names count from 1 while days_ counts from 0: days_[0] gets "labelExecuteDay1".
        const QString group = QString::number(index + 1);
        Day& day = days_[static_cast<size_t>(index)];
        day.runDate = contentWidget()->findChild<QLabel*>(QStringLiteral("labelExecuteDay") + group);
        day.runTable = contentWidget()->findChild<QTableView*>(QStringLiteral("tableExecuteDay") + group);
        day.dataDate = contentWidget()->findChild<QLabel*>(QStringLiteral("labelBackupDay") + group);
        day.dataTable = contentWidget()->findChild<QTableView*>(QStringLiteral("tableBackupDay") + group);
    }
}

void UiTaskPreview::setClock(Clock clock) {
    clock_ = std::move(clock);
}

void UiTaskPreview::showSchedule(uint32_t runMask, const DayMasks& dayMasks) {
    // The clock is read once, so all seven dates count from the same moment.
    const QDate first = WeeklyRunDays::firstRunDate(runMask, clock_());
    for (int index = 0; index < WeeklyRunDays::kDays; ++index) {
        const Day& day = days_[static_cast<size_t>(index)];
        const QDate runDate = first.addDays(index);
        day.runDate->setText(runDate.toString(QString::fromLatin1(kPreviewDateFormat)));
        // Each run is paired with the day before it: if first is 03/01, index 0 shows 03/01 with
        // data of 02/28 (02/29 in a leap year).
        day.dataDate->setText(runDate.addDays(-1).toString(QString::fromLatin1(kPreviewDateFormat)));
        // The run hours are the same on each day; only the data mask changes with the weekday.
        ScheduleGrid::paintRow(day.runModel, 0, runMask, ScheduleGrid::runColour());
        const int dataIndex = WeeklyRunDays::dataMaskIndex(first, index);
        ScheduleGrid::paintRow(day.dataModel, 0, dayMasks[static_cast<size_t>(dataIndex)],
                               ScheduleGrid::dataColour());
    }
    form_->scrollArea->verticalScrollBar()->setValue(0);
}

void UiTaskPreview::on_btnOK_clicked() {
    close();
}
