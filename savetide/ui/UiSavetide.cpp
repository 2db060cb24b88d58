#include "UiSavetide.h"

#include "ui_UiSavetide.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDate>
#include <QEvent>
#include <QFileDialog>
#include <QHeaderView>
#include <QMessageBox>
#include <QSpinBox>

#include "UiTaskSettingForm.h"
#include "search/UiCalendarWidget.h"
#include "setup/system/ChedkBoxDelegate.h"
#include "widgets/ShowMessageBox.h"

namespace {

constexpr int kStoragePage = 2;
constexpr int kInformationPage = 4;
constexpr int kProcessColumns = 10;
constexpr int kScheduleColumns = 9;
constexpr int kReportColumns = 10;
constexpr int kCheckColumn = 1;
constexpr int kProgressColumn = 8;
constexpr int kStorageCheckWidth = 55;
constexpr int kStoragePathWidth = 462;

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
    if (days >= 0) {
        spin->setValue(days);
        spin->setEnabled(true);
        box->setChecked(true);
    } else {
        spin->setEnabled(false);
        box->setChecked(false);
    }
}

int keepDays(const QCheckBox* box, const QSpinBox* spin) {
    return box->isChecked() ? spin->value() : -1;
}

} // namespace

UiSavetide::UiSavetide(QWidget* parent)
    : QWidget(parent), ui_(std::make_unique<Ui::UiSavetide>()), taskSettingForm_(new UiTaskSettingForm(this)),
      folderChooser_(&UiSavetide::askFolder) {
    processModel_.setColumnCount(kProcessColumns);
    processModel_.setCheckBoxColumn(kCheckColumn);
    scheduleModel_.setColumnCount(kScheduleColumns);
    scheduleModel_.setCheckBoxColumn(kCheckColumn);
    reportModel_.setColumnCount(kReportColumns);
    ui_->setupUi(this);
    auto* calendar = new UiCalendarWidget(ui_->dateEditSearch);
    ui_->dateEditSearch->setCalendarWidget(calendar);
    ui_->dateEditSearch->setDate(QDate::currentDate());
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
    ui_->tabInformation->hide();
    connect(taskSettingForm_, &UiTaskSettingForm::applySchedule, this, &UiSavetide::onApplySchedule);
}

UiSavetide::~UiSavetide() {
    delete processDelegate_;
    delete scheduleDelegate_;
    delete storageDelegate_;
}

void UiSavetide::installCheckBoxDelegates() {
    processDelegate_ = new ChedkBoxDelegate(ui_->tableViewProcess);
    scheduleDelegate_ = new ChedkBoxDelegate(ui_->tableViewSchedule);
    storageDelegate_ = new ChedkBoxDelegate(ui_->tableViewStorage);
    ui_->tableViewProcess->setItemDelegateForColumn(processModel_.getCheckBoxColumn(), processDelegate_);
    ui_->tableViewSchedule->setItemDelegateForColumn(scheduleModel_.getCheckBoxColumn(), scheduleDelegate_);
    ui_->tableViewStorage->setItemDelegateForColumn(storageModel_.getCheckBoxColumn(), storageDelegate_);
}

void UiSavetide::setUpViews() {
    ui_->tableViewStorage->setColumnHidden(0, true);
    ui_->tableViewStorage->setColumnWidth(kCheckColumn, kStorageCheckWidth);
    ui_->tableViewStorage->setColumnWidth(2, kStoragePathWidth);
    ui_->tableViewReport->horizontalHeader()->setSortIndicatorShown(true);
    ui_->tableViewReport->horizontalHeader()->setSortIndicator(0, Qt::AscendingOrder);
}

QString UiSavetide::askFolder(QWidget* parent, const QString& caption) {
    return QFileDialog::getExistingDirectory(parent, caption, QString(), QFileDialog::ShowDirsOnly);
}

void UiSavetide::setFolderChooser(FolderChooser chooser) {
    folderChooser_ = std::move(chooser);
}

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
    if (index == kStoragePage) {
        refreshStorageInfo();
    }
}

void UiSavetide::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        ui_->retranslateUi(this);
    }
    QWidget::changeEvent(event);
}

// Task and schedule rows are not shown yet: the rebuilds fetch the lists and leave the tables empty.
void UiSavetide::refreshBackupInfo() {
    emit getBackupInfo(&backupList_);
    processModel_.removeAllRows();
    ui_->btnProcessDelete->setEnabled(false);
    emit changeBackupState(backupList_.isEmpty() ? static_cast<BACKUP_STATUS>(0) : BACKUP_STATUS_BACKUP);
}

void UiSavetide::refreshScheduleInfo() {
    emit getScheduleInfo(&scheduleList_);
    scheduleModel_.removeAllRows();
    ui_->btnScheduleDelete->setEnabled(false);
}

void UiSavetide::onBackupInfoChanged() {
    refreshBackupInfo();
}

void UiSavetide::onScheduleInfoChanged() {
    refreshScheduleInfo();
}

void UiSavetide::onUpdateBackupTaskProgress(QUuid task, uint percent) {
    for (qsizetype row = 0; row < backupList_.size(); ++row) {
        if (backupList_.at(row).uid != task) {
            continue;
        }
        if (row < processModel_.rowCount()) {
            processModel_.setData(processModel_.index(static_cast<int>(row), kProgressColumn),
                                  QStringLiteral("%1 %").arg(percent), Qt::DisplayRole);
        }
        return;
    }
}

void UiSavetide::onApplySchedule(ScheduleInfo* info, bool isAdd) {
    if (isAdd) {
        emit addScheduleInfo(info);
    } else {
        emit modifyScheduleInfo(info);
    }
    refreshScheduleInfo();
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
    refreshStorageInfo();
}

void UiSavetide::on_btnStorageDelete_clicked() {
    int handedOver = 0;
    for (int row = 0; row < storageModel_.rowCount() && row < storageList_.size(); ++row) {
        if (!rowChecked(storageModel_, row)) {
            continue;
        }
        if (handedOver == 0 &&
            showMessageBox(QCoreApplication::translate("QObject", "Warning"), tr("Confirm deleting?"),
                           MessageBoxYesCancel, this) != QMessageBox::Yes) {
            return;
        }
        emit deleteStorageInfo(&storageList_[row]);
        ++handedOver;
    }
    if (handedOver > 0) {
        refreshStorageInfo();
    }
}

void UiSavetide::loadSettingInfo(bool fetch) {
    if (fetch) {
        emit getSettingInfo(&settingInfo_);
    }
    showKeepDays(settingInfo_.recordingKeepDays, ui_->ckxDeleteRecord, ui_->spxDeleteRecord);
    showKeepDays(settingInfo_.reportKeepDays, ui_->ckxDeleteReport, ui_->spxDeleteReport);
    ui_->ckxRecycle->setChecked(settingInfo_.recycle);
}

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

void UiSavetide::on_spxDeleteRecord_valueChanged(int /*value*/) {
    setModified(true);
}

void UiSavetide::on_spxDeleteReport_valueChanged(int /*value*/) {
    setModified(true);
}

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
