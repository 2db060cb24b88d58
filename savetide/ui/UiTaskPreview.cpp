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
    days_ = {{{form_->labelExecuteDay1, form_->tableExecuteDay1, nullptr, form_->labelBackupDay1,
               form_->tableBackupDay1, nullptr},
              {form_->labelExecuteDay2, form_->tableExecuteDay2, nullptr, form_->labelBackupDay2,
               form_->tableBackupDay2, nullptr},
              {form_->labelExecuteDay3, form_->tableExecuteDay3, nullptr, form_->labelBackupDay3,
               form_->tableBackupDay3, nullptr},
              {form_->labelExecuteDay4, form_->tableExecuteDay4, nullptr, form_->labelBackupDay4,
               form_->tableBackupDay4, nullptr},
              {form_->labelExecuteDay5, form_->tableExecuteDay5, nullptr, form_->labelBackupDay5,
               form_->tableBackupDay5, nullptr},
              {form_->labelExecuteDay6, form_->tableExecuteDay6, nullptr, form_->labelBackupDay6,
               form_->tableBackupDay6, nullptr},
              {form_->labelExecuteDay7, form_->tableExecuteDay7, nullptr, form_->labelBackupDay7,
               form_->tableBackupDay7, nullptr}}};
}

void UiTaskPreview::setClock(Clock clock) {
    clock_ = std::move(clock);
}

void UiTaskPreview::showSchedule(uint32_t runMask, const DayMasks& dayMasks) {
    const QDate first = WeeklyRunDays::firstRunDate(runMask, clock_());
    for (int index = 0; index < WeeklyRunDays::kDays; ++index) {
        const Day& day = days_[static_cast<size_t>(index)];
        const QDate runDate = first.addDays(index);
        day.runDate->setText(runDate.toString(QString::fromLatin1(kPreviewDateFormat)));
        day.dataDate->setText(runDate.addDays(-1).toString(QString::fromLatin1(kPreviewDateFormat)));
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
