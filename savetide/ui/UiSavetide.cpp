/*
 * Runs the tabbed main form: it fetches lists through signals, shows them through table models and
 * sends the operator's actions back as further signals. The refresh functions for tasks, schedules
 * and folders each refill a list and rebuild its table in the same order, so a table row doubles
 * as an index into that list, which the click and delete handlers depend on. Device names must be
 * loaded before tasks and schedules, whose rows look them up. Task and schedule deletions hold
 * back rebuilds while they ask for confirmation. Edits of the storage settings stay in the widgets
 * until Apply copies them into settingInfo_.
 */
#include "UiSavetide.h"

#include "ui_UiSavetide.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDate>
#include <QEvent>
#include <QFileDialog>
#include <QHeaderView>
#include <QLayout>
#include <QMessageBox>
#include <QSpinBox>
#include <QTableView>

#include <memory>

#include "UiTaskSettingForm.h"
#include "search/UiCalendarWidget.h"
#include "setup/UiSetupComboBoxWidget.h"
#include "setup/system/ChedkBoxDelegate.h"
#include "widgets/ShowMessageBox.h"

namespace {

// These are tab indexes. The constructor takes out tab 4, and because that lies behind tab 2 the
// storage index stays right afterwards.
constexpr int kStoragePage = 2;
constexpr int kInformationPage = 4;
constexpr int kCheckColumn = 1;
constexpr int kStorageCheckWidth = 55;
constexpr int kStoragePathWidth = 462;
constexpr uint32_t kReportLimit = 200;
// Names the dynamic property that ties an Enable/Disable box to its ScheduleInfo:
// makeScheduleCombo writes it and onScheduleEnableChanged reads it.
const char* const kInfoPointer = "info pointer";

// Column widths in pixels; the last column of each table takes the remaining width.
struct ColumnWidth {
    int column;
    int width;
};
// Columns missing from these lists are either hidden by setUpViews (0 and 4 for tasks, 0 and 5 for
// schedules) or stretched (9 for tasks and reports).
constexpr ColumnWidth kProcessWidths[] = {{1, 55}, {2, 55}, {3, 70}, {5, 160}, {6, 160}, {7, 70}, {8, 70}};
constexpr int kProcessStretchColumn = 9;
constexpr ColumnWidth kScheduleWidths[] = {{1, 55}, {2, 55}, {3, 160}, {4, 70}, {6, 160}, {7, 160}, {8, 79}};
constexpr ColumnWidth kReportWidths[] = {{0, 55},  {1, 70},  {2, 100}, {3, 100}, {4, 100},
                                         {5, 100}, {6, 100}, {7, 150}, {8, 70}};
constexpr int kReportStretchColumn = 9;

template <size_t Count> void setWidths(QTableView* view, const ColumnWidth (&widths)[Count]) {
    for (const ColumnWidth& entry : widths) {
        view->setColumnWidth(entry.column, entry.width);
    }
}

// A task the engine works on cannot be deleted from the table.
bool taskRuns(int backupStatus) {
    return backupStatus == BACKUP_STATUS_CALCULATING || backupStatus == BACKUP_STATUS_READY ||
           backupStatus == BACKUP_STATUS_BACKUP;
}

QString warningTitle() {
    return QCoreApplication::translate("QObject", "Warning");
}

bool rowChecked(const UiSystemTableModel& model, int row) {
    return model.data(model.index(row, model.getCheckBoxColumn()), Qt::CheckStateRole).toInt() == Qt::Checked;
}

bool anyRowChecked(const UiSystemTableModel& model) {
    for (int row = 0; row < model.rowCount(); ++row) {
        if (rowChecked(model, row)) {
            return true;
        }
    }
    return false;
}

// A keep-days setting: a negative value switches the deletion off and leaves the spin box as it was.
void showKeepDays(int days, QCheckBox* box, QSpinBox* spin) {
    // Zero is a setting like any other and ticks the box; only values below zero mean off.
    if (days >= 0) {
        spin->setValue(days);
        spin->setEnabled(true);
        box->setChecked(true);
    } else {
        spin->setEnabled(false);
        box->setChecked(false);
    }
}

// The reverse of showKeepDays: a ticked box with 30 in the spin box gives 30, an unticked one
// gives -1 whatever the spin box still shows.
int keepDays(const QCheckBox* box, const QSpinBox* spin) {
    return box->isChecked() ? spin->value() : -1;
}

} // namespace

UiSavetide::UiSavetide(QWidget* parent)
    : QWidget(parent), ui_(std::make_unique<Ui::UiSavetide>()), taskSettingForm_(new UiTaskSettingForm(this)),
      folderChooser_(&UiSavetide::askFolder) {
    ui_->setupUi(this);
    auto* calendar = new UiCalendarWidget(ui_->dateEditSearch);
    ui_->dateEditSearch->setCalendarWidget(calendar);
    ui_->dateEditSearch->setDate(QDate::currentDate());
    // The models go in before the delegates and setUpViews, because widths, hiding and stretching
    // apply to columns that exist only once a model supplies them.
    ui_->tableViewProcess->setModel(&processModel_);
    ui_->tableViewSchedule->setModel(&scheduleModel_);
    ui_->tableViewStorage->setModel(&storageModel_);
    ui_->tableViewReport->setModel(&reportModel_);
    installCheckBoxDelegates();
    setUpViews();
    processModel_.removeAllRows();
    scheduleModel_.removeAllRows();
    storageModel_.removeAllRows();
    reportModel_.removeRows(0, reportModel_.rowCount());
    setModified(false);
    ui_->backupTabWidget->removeTab(kInformationPage);
    // removeTab takes the page out of the tabs but does not delete its widget, so the widget is
    // hidden as well.
    ui_->tabInformation->hide();
    connect(taskSettingForm_, &UiTaskSettingForm::applySchedule, this, &UiSavetide::onApplySchedule);
}

// This body runs before the QWidget base deletes the child views. Cells and delegates deleted here
// drop out of their parents first, so nothing is deleted twice.
UiSavetide::~UiSavetide() {
    deleteScheduleCombos();
    delete processDelegate_;
    delete scheduleDelegate_;
    delete storageDelegate_;
}

void UiSavetide::installCheckBoxDelegates() {
    processDelegate_ = new ChedkBoxDelegate(ui_->tableViewProcess);
    scheduleDelegate_ = new ChedkBoxDelegate(ui_->tableViewSchedule);
    storageDelegate_ = new ChedkBoxDelegate(ui_->tableViewStorage);
    // A view does not take ownership of a column delegate, which is why the form keeps the three
    // pointers and deletes them itself.
    ui_->tableViewProcess->setItemDelegateForColumn(processModel_.getCheckBoxColumn(), processDelegate_);
    ui_->tableViewSchedule->setItemDelegateForColumn(scheduleModel_.getCheckBoxColumn(), scheduleDelegate_);
    ui_->tableViewStorage->setItemDelegateForColumn(storageModel_.getCheckBoxColumn(), storageDelegate_);
}

void UiSavetide::setUpViews() {
    ui_->tableViewProcess->setColumnHidden(0, true);
    ui_->tableViewProcess->setColumnHidden(4, true);
    setWidths(ui_->tableViewProcess, kProcessWidths);
    ui_->tableViewProcess->horizontalHeader()->setSectionResizeMode(kProcessStretchColumn,
                                                                    QHeaderView::Stretch);
    ui_->tableViewSchedule->setColumnHidden(0, true);
    ui_->tableViewSchedule->setColumnHidden(5, true);
    setWidths(ui_->tableViewSchedule, kScheduleWidths);
    setWidths(ui_->tableViewReport, kReportWidths);
    ui_->tableViewReport->horizontalHeader()->setSectionResizeMode(kReportStretchColumn,
                                                                   QHeaderView::Stretch);
    ui_->tableViewStorage->setColumnHidden(0, true);
    ui_->tableViewStorage->setColumnWidth(kCheckColumn, kStorageCheckWidth);
    ui_->tableViewStorage->setColumnWidth(2, kStoragePathWidth);
    ui_->tableViewReport->horizontalHeader()->setSortIndicatorShown(true);
    ui_->tableViewReport->horizontalHeader()->setSortIndicator(0, Qt::AscendingOrder);
}

QString UiSavetide::askFolder(QWidget* parent, const QString& caption) {
    return QFileDialog::getExistingDirectory(parent, caption, QString(), QFileDialog::ShowDirsOnly);
}

// The chooser must hold something callable, since the Add button calls it directly.
void UiSavetide::setFolderChooser(FolderChooser chooser) {
    folderChooser_ = std::move(chooser);
}

// The order matters. Without device names refreshScheduleInfo would take every recorder for a
// missing one and send requests to switch its schedules off. The flag is cleared last because
// loading the settings can change the spin boxes, whose slots mark the page as modified.
void UiSavetide::refreshAll() {
    onDeviceInfoChanged();
    loadSettingInfo(true);
    refreshBackupInfo();
    refreshScheduleInfo();
    refreshStorageInfo();
    setModified(false);
}

void UiSavetide::moveToMonitor(int screen) {
    taskSettingForm_->moveToMonitor(screen);
}

void UiSavetide::setModified(bool modified) {
    modified_ = modified;
    ui_->btnStorageApply->setEnabled(modified);
    ui_->btnStorageCancel->setEnabled(modified);
}

// The map is built from nothing, so a recorder that left the list loses its entry. Tables already
// shown keep their old names until their next refresh.
void UiSavetide::onDeviceInfoChanged() {
    emit getDeviceInfo(&deviceList_);
    deviceNames_.clear();
    for (const DeviceInfo& device : deviceList_) {
        deviceNames_.insert(device.dvrUuid, device.name);
    }
}

void UiSavetide::on_backupTabWidget_currentChanged(int index) {
    if (index == currentTab_) {
        return;
    }
    // The signal comes after the tab has switched, so currentTab_ still names the page being left.
    // Yes and No both clear modified_ through the button handlers before the new page is accepted.
    if (currentTab_ == kStoragePage && modified_) {
        const int answer = showMessageBox(QCoreApplication::translate("QObject", "Apply"),
                                          tr("You have arleady modified configuration! Do you want to apply "
                                             "modification before you leave this page?"),
                                          MessageBoxYesNoCancel, this);
        if (answer == QMessageBox::Yes) {
            on_btnStorageApply_clicked();
        } else if (answer == QMessageBox::No) {
            on_btnStorageCancel_clicked();
        } else {
            // The switch back comes here again with the current page, which does nothing.
            ui_->backupTabWidget->setCurrentIndex(currentTab_);
            return;
        }
    }
    currentTab_ = index;
    // Entering the page reloads only the folder table; the settings beside it keep what the
    // widgets show.
    if (index == kStoragePage) {
        refreshStorageInfo();
    }
}

void UiSavetide::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        // The form's fixed texts were set once by setupUi and would otherwise stay in the previous
        // language.
        ui_->retranslateUi(this);
    }
    QWidget::changeEvent(event);
}

// The emit has filled backupList_ by the time it returns, so the rows below follow its order. The
// rebuild drops all ticks, hence the delete button goes off with it.
void UiSavetide::refreshBackupInfo() {
    emit getBackupInfo(&backupList_);
    processModel_.removeAllRows();
    ui_->btnProcessDelete->setEnabled(false);
    for (const BackupInfo& task : backupList_) {
        processModel_.addBackupRow(task, deviceNames_.value(task.dvrUuid));
    }
    // The mini window animates while any task exists, waiting or running.
    emit changeBackupState(backupList_.isEmpty() ? BACKUP_STATUS_NONE : BACKUP_STATUS_BACKUP);
}

void UiSavetide::onBackupInfoChanged() {
    refreshBackupInfo();
}

// Finds the task's row by its place in backupList_ and changes only that cell, so ticks and
// selection survive frequent progress reports. A task that is not in the list is ignored.
void UiSavetide::onUpdateBackupTaskProgress(QUuid task, uint percent) {
    for (qsizetype row = 0; row < backupList_.size(); ++row) {
        if (backupList_.at(row).uid == task) {
            processModel_.updateProgress(static_cast<int>(row), percent);
            return;
        }
    }
}

void UiSavetide::on_tableViewProcess_clicked(const QModelIndex& index) {
    if (index.column() != processModel_.getCheckBoxColumn()) {
        return;
    }
    // Looks at all rows and not just the clicked one: unticking one of two ticked rows must leave
    // the button enabled.
    ui_->btnProcessDelete->setEnabled(anyRowChecked(processModel_));
}

void UiSavetide::on_tableViewProcess_doubleClicked(const QModelIndex& index) {
    if (index.row() < 0 || index.row() >= backupList_.size()) {
        return;
    }
    // The dialog is given a copy, so nothing it does through this pointer alters backupList_.
    BackupInfo task = backupList_.at(index.row());
    emit getDeviceInfo(&deviceList_);
    taskSettingForm_->setInfoList(&deviceList_, &storageList_);
    taskSettingForm_->setBackupInfo(&task);
    taskSettingForm_->show();
}

void UiSavetide::on_btnProcessDelete_clicked() {
    // The confirmation's own event loop would otherwise rebuild the table under the running deletion.
    emit connectUpdateBackupInfo(false);
    bool confirmed = false;
    // Neither the list nor the model is refilled inside the loop, so row numbers stay matched
    // until refreshBackupInfo below. With one running and two waiting tasks ticked, the operator
    // gets one warning and one question, and two tasks are deleted.
    for (int row = 0; row < processModel_.rowCount() && row < backupList_.size(); ++row) {
        if (!rowChecked(processModel_, row)) {
            continue;
        }
        BackupInfo task = backupList_.at(row);
        if (taskRuns(task.backupStatus)) {
            showMessageBox(warningTitle(), tr("Can't delete processing task!"), MessageBoxWarning, this);
            continue;
        }
        // The question is asked once, before the first deletion, so a cancel means that no task
        // has been handed over yet.
        if (!confirmed) {
            if (showMessageBox(warningTitle(), tr("Confirm deleting?"), MessageBoxYesCancel, this) !=
                QMessageBox::Yes) {
                // Updates must be switched on again on this way out too, or the table would stop
                // following the controller.
                emit connectUpdateBackupInfo(true);
                return;
            }
            confirmed = true;
        }
        emit deleteBackupInfo(&task);
    }
    refreshBackupInfo();
    emit connectUpdateBackupInfo(true);
}

void UiSavetide::refreshScheduleInfo() {
    emit getScheduleInfo(&scheduleList_);
    // The cells go before their rows, so that the view never holds a widget of a removed row.
    deleteScheduleCombos();
    scheduleModel_.removeAllRows();
    ui_->btnScheduleDelete->setEnabled(false);
    for (qsizetype i = 0; i < scheduleList_.size(); ++i) {
        ScheduleInfo schedule = scheduleList_.at(i);
        const QString name = deviceNames_.value(schedule.dvrUuid);
        scheduleModel_.addScheduleRow(schedule, name);
        const int row = scheduleModel_.rowCount() - 1;
        UiSetupComboBoxWidget* cell = makeScheduleCombo(static_cast<int>(i));
        QComboBox* combo = cell->comboBox;
        // An unnamed recorder may just not be connected yet; only a recorder gone from the list or a
        // removed backup path switches the schedule off.
        if (deviceNames_.contains(schedule.dvrUuid) && !schedule.storagePath.isEmpty()) {
            // Index 0 is Disable and 1 is Enable, matching the item order in makeScheduleCombo and
            // the test in onScheduleEnableChanged.
            combo->setCurrentIndex(schedule.enable ? 1 : 0);
            combo->setEnabled(true);
        } else {
            emit modifyScheduleInfoEnable(&schedule, false);
            combo->setEnabled(false);
            combo->setCurrentIndex(0);
        }
        scheduleCombos_.append(cell);
        ui_->tableViewSchedule->setIndexWidget(scheduleModel_.index(row, scheduleModel_.getProgressColumn()),
                                               cell);
        // Connected only after the initial index is set; otherwise filling the table would itself
        // send enable requests as if the operator had made a choice.
        connect(combo, &QComboBox::currentIndexChanged, this, &UiSavetide::onScheduleEnableChanged);
    }
    ui_->btnScheduleModify->setEnabled(scheduleModel_.rowCount() > 0);
}

UiSetupComboBoxWidget* UiSavetide::makeScheduleCombo(int row) {
    auto* cell = new UiSetupComboBoxWidget(ui_->tableViewSchedule);
    cell->setAutoFillBackground(false);
    // The box fills the cell.
    cell->layout()->setAlignment(cell->comboBox, Qt::Alignment());
    cell->comboBox->addItems({QStringLiteral("Disable"), QStringLiteral("Enable")});
    // The box points straight into scheduleList_. The address holds only until the list is
    // refilled or resized, so boxes must be made anew after every fetch, as refreshScheduleInfo
    // does.
    cell->comboBox->setProperty(kInfoPointer, QVariant::fromValue<ScheduleInfo*>(&scheduleList_[row]));
    return cell;
}

void UiSavetide::deleteScheduleCombos() {
    qDeleteAll(scheduleCombos_);
    scheduleCombos_.clear();
}

void UiSavetide::onScheduleInfoChanged() {
    if (scheduleRebuildHeld_) {
        // Several changes during one deletion collapse into this one flag and cause a single
        // rebuild at its end.
        scheduleChangeHeld_ = true;
        return;
    }
    refreshScheduleInfo();
}

// One slot serves all the boxes and finds its schedule through the sender's property. Called
// directly, without a signal, it has no sender and does nothing.
void UiSavetide::onScheduleEnableChanged(int index) {
    const QObject* combo = sender();
    if (combo == nullptr) {
        return;
    }
    auto* schedule = combo->property(kInfoPointer).value<ScheduleInfo*>();
    if (schedule == nullptr) {
        return;
    }
    // The list entry is updated along with the request, so opening the schedule in the dialog
    // before the next refresh shows the new choice.
    schedule->enable = index != 0;
    emit modifyScheduleInfoEnable(schedule, schedule->enable);
}

void UiSavetide::on_tableViewSchedule_clicked(const QModelIndex& index) {
    if (index.column() != scheduleModel_.getCheckBoxColumn()) {
        return;
    }
    ui_->btnScheduleDelete->setEnabled(anyRowChecked(scheduleModel_));
}

// Judges by the folders last fetched into storageList_ and does not ask the controller again.
bool UiSavetide::storageReady() {
    if (!storageList_.isEmpty()) {
        return true;
    }
    showMessageBox(warningTitle(), tr("Set up Backup Path in Storage Setting Page First"), MessageBoxWarning,
                   this);
    return false;
}

void UiSavetide::openTaskSettingForm(ScheduleInfo* schedule) {
    emit getDeviceInfo(&deviceList_);
    taskSettingForm_->setInfoList(&deviceList_, &storageList_);
    taskSettingForm_->setScheduleInfo(schedule);
    taskSettingForm_->show();
}

void UiSavetide::on_btnScheduleAdd_clicked() {
    if (storageReady()) {
        // A null schedule opens the dialog for a new entry, while the modify paths pass the entry
        // to edit.
        openTaskSettingForm(nullptr);
    }
}

void UiSavetide::on_btnScheduleModify_clicked() {
    if (!storageReady()) {
        return;
    }
    // The current row counts here, not the ticked ones. With no current row this is -1 and nothing
    // opens.
    const int row = ui_->tableViewSchedule->currentIndex().row();
    if (row >= 0 && row < scheduleList_.size()) {
        openTaskSettingForm(&scheduleList_[row]);
    }
}

void UiSavetide::on_tableViewSchedule_doubleClicked(const QModelIndex& index) {
    if (!storageReady()) {
        return;
    }
    if (index.row() >= 0 && index.row() < scheduleList_.size()) {
        openTaskSettingForm(&scheduleList_[index.row()]);
    }
}

// The dialog's answer ends up here for new and edited schedules alike. The table is then read back
// from the controller, so it shows what was stored and not what was typed.
void UiSavetide::onApplySchedule(ScheduleInfo* info, bool isAdd) {
    if (isAdd) {
        emit addScheduleInfo(info);
    } else {
        emit modifyScheduleInfo(info);
    }
    refreshScheduleInfo();
}

void UiSavetide::on_btnScheduleDelete_clicked() {
    // As for tasks: a rebuild during the confirmation would pull the list from under the deletion. A change
    // held back meanwhile is shown when the deletion ends.
    scheduleRebuildHeld_ = true;
    scheduleChangeHeld_ = false;
    int handedOver = 0;
    for (int row = 0; row < scheduleModel_.rowCount() && row < scheduleList_.size(); ++row) {
        if (!rowChecked(scheduleModel_, row)) {
            continue;
        }
        // The count is tested first, so the question appears only before the first deletion and
        // later ticked rows go through without asking.
        if (handedOver == 0 && showMessageBox(warningTitle(), tr("Confirm deleting?"), MessageBoxYesCancel,
                                              this) != QMessageBox::Yes) {
            // Leaves the loop and not the function, so that the hold below is released and a
            // change held back during the question still gets shown.
            break;
        }
        emit deleteScheduleInfo(&scheduleList_[row]);
        ++handedOver;
    }
    scheduleRebuildHeld_ = false;
    // A cancel with no change held back skips the rebuild and so keeps the operator's ticks.
    if (handedOver > 0 || scheduleChangeHeld_) {
        refreshScheduleInfo();
    }
}

void UiSavetide::on_btnReportSearch_clicked() {
    SearchReportCondition condition;
    // The search spans one calendar day: picking 5 March gives 5 March 00:00 to 6 March 00:00.
    condition.startDateTime = QDateTime(ui_->dateEditSearch->date(), QTime(0, 0));
    condition.endDateTime = condition.startDateTime.addDays(1);
    condition.limit = kReportLimit;
    QList<ReportInfo*> reports;
    emit getReportInfo(&reports, &condition);
    reportModel_.removeRows(0, reportModel_.rowCount());
    reportModel_.sort(0, Qt::AscendingOrder);
    // Sorting the model directly does not move the header's arrow, so it is set by hand to match,
    // in case the operator had sorted by another column.
    ui_->tableViewReport->horizontalHeader()->setSortIndicator(0, Qt::AscendingOrder);
    // The reports are ours now.
    while (!reports.isEmpty()) {
        // Each report is deleted at the end of its own pass, so a row must not rely on the pointer
        // after addReportRow returns.
        const std::unique_ptr<ReportInfo> report(reports.takeFirst());
        reportModel_.addReportRow(report.get());
    }
}

void UiSavetide::refreshStorageInfo() {
    emit getStorageInfo(&storageList_);
    storageModel_.removeAllRows();
    ui_->btnStorageDelete->setEnabled(false);
    for (const StorageInfo& storage : storageList_) {
        storageModel_.addStorageRow(storage);
    }
}

void UiSavetide::on_tableViewStorage_clicked(const QModelIndex& index) {
    if (index.column() != storageModel_.getCheckBoxColumn()) {
        return;
    }
    ui_->btnStorageDelete->setEnabled(anyRowChecked(storageModel_));
}

void UiSavetide::on_btnStorageAdd_clicked() {
    const QString folder = folderChooser_(this, tr("Backup Path"));
    if (folder.isEmpty()) {
        return;
    }
    StorageInfo storage;
    storage.path = folder;
    storage.recycle = true;
    // A folder already listed is refused by the controller and the list stays as it was.
    emit addStorageInfo(&storage);
    // Reading the list back covers both outcomes, since the request itself returns no result.
    refreshStorageInfo();
}

void UiSavetide::on_btnStorageDelete_clicked() {
    int handedOver = 0;
    for (int row = 0; row < storageModel_.rowCount() && row < storageList_.size(); ++row) {
        if (!rowChecked(storageModel_, row)) {
            continue;
        }
        if (handedOver == 0 && showMessageBox(warningTitle(), tr("Confirm deleting?"), MessageBoxYesCancel,
                                              this) != QMessageBox::Yes) {
            // Only possible before anything was handed over, so the table needs no refresh.
            return;
        }
        emit deleteStorageInfo(&storageList_[row]);
        ++handedOver;
    }
    if (handedOver > 0) {
        refreshStorageInfo();
    }
}

// With fetch the stored settings are read anew; without it the widgets go back to settingInfo_,
// which is how Cancel discards edits. Callers clear the modified flag afterwards, because setValue
// on a spin box can set it.
void UiSavetide::loadSettingInfo(bool fetch) {
    if (fetch) {
        emit getSettingInfo(&settingInfo_);
    }
    showKeepDays(settingInfo_.recordingKeepDays, ui_->ckxDeleteRecord, ui_->spxDeleteRecord);
    showKeepDays(settingInfo_.reportKeepDays, ui_->ckxDeleteReport, ui_->spxDeleteReport);
    ui_->ckxRecycle->setChecked(settingInfo_.recycle);
}

// Bound to clicked, which setChecked does not emit, so loading the settings does not count as an
// edit here.
void UiSavetide::on_ckxDeleteRecord_clicked(bool checked) {
    ui_->spxDeleteRecord->setEnabled(checked);
    setModified(true);
}

void UiSavetide::on_ckxDeleteReport_clicked(bool checked) {
    ui_->spxDeleteReport->setEnabled(checked);
    setModified(true);
}

void UiSavetide::on_ckxRecycle_clicked() {
    setModified(true);
}

// Fires for changes made by code as well as by the operator, unlike the check box slots.
void UiSavetide::on_spxDeleteRecord_valueChanged(int /*value*/) {
    setModified(true);
}

void UiSavetide::on_spxDeleteReport_valueChanged(int /*value*/) {
    setModified(true);
}

// settingInfo_ takes the widgets' values before the request goes out, so a later Cancel returns to
// what was applied last.
void UiSavetide::on_btnStorageApply_clicked() {
    settingInfo_.recordingKeepDays = keepDays(ui_->ckxDeleteRecord, ui_->spxDeleteRecord);
    settingInfo_.reportKeepDays = keepDays(ui_->ckxDeleteReport, ui_->spxDeleteReport);
    settingInfo_.recycle = ui_->ckxRecycle->isChecked();
    emit setSettingInfo(&settingInfo_);
    setModified(false);
}

void UiSavetide::on_btnStorageCancel_clicked() {
    loadSettingInfo(false);
    setModified(false);
}
