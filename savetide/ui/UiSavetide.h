#pragma once

#include <QList>
#include <QMap>
#include <QModelIndex>
#include <QString>
#include <QUuid>
#include <QWidget>

#include <functional>
#include <memory>

#include "BackupInfo.h"
#include "BackupStatus.h"
#include "ReportInfo.h"
#include "ScheduleInfo.h"
#include "SearchReportCondition.h"
#include "SettingInfo.h"
#include "StorageInfo.h"
#include "UiBackupReportTableModel.h"
#include "UiDeviceTableModel.h"
#include "UiProcessSettingTableModel.h"
#include "UiScheduleSettingTableModel.h"
#include "UiStorageSettingTableModel.h"
#include "interface/export/DeviceInfo.h"

class ChedkBoxDelegate;
class UiSetupComboBoxWidget;
class UiTaskSettingForm;

namespace Ui {
class UiSavetide;
}

// The content of the program's main window: the tabs "Processing Task", "Schedule", "Storage Setting" and
// "Report". It shows copies of the controller's lists and turns the operator's actions into requests; every
// request signal reaches the controller through a direct connection, so the controller has filled or used the
// arguments when the emit returns and the pointers are valid only during it. Unapplied changes of the
// storage page's space management are asked about when the operator leaves that page. GUI thread only.
class UiSavetide : public QWidget {
    Q_OBJECT
public:
    // Asks the operator for a folder; an empty answer is a cancel.
    using FolderChooser = std::function<QString(QWidget* parent, const QString& caption)>;

    explicit UiSavetide(QWidget* parent);
    ~UiSavetide() override;

    // Loads every page once; the main window calls it after connecting the form to the controller.
    void refreshAll();
    // Places the setting dialog on the screen (-1: the default screen).
    void moveToMonitor(int screen);
    // The storage page's settings differ from those stored: Apply and Cancel are enabled exactly then.
    virtual void setModified(bool modified);
    // Tests answer the folder question of "Add" themselves; the default is askFolder.
    void setFolderChooser(FolderChooser chooser);
    // The system's folder dialog, starting nowhere in particular, folders only.
    static QString askFolder(QWidget* parent, const QString& caption);

signals:
    void changeBackupState(BACKUP_STATUS status);
    void getDeviceInfo(QList<DeviceInfo>* list);
    void getSettingInfo(SettingInfo* setting);
    void setSettingInfo(SettingInfo* setting);
    void connectUpdateBackupInfo(bool connect);
    void getBackupInfo(QList<BackupInfo>* list);
    void deleteBackupInfo(BackupInfo* task);
    void getScheduleInfo(QList<ScheduleInfo>* list);
    void addScheduleInfo(ScheduleInfo* schedule);
    void modifyScheduleInfo(ScheduleInfo* schedule);
    void modifyScheduleInfoEnable(ScheduleInfo* schedule, bool enable);
    void deleteScheduleInfo(ScheduleInfo* schedule);
    void getStorageInfo(QList<StorageInfo>* list);
    void addStorageInfo(StorageInfo* storage);
    void deleteStorageInfo(StorageInfo* storage);
    void getReportInfo(QList<ReportInfo*>* reports, SearchReportCondition* condition);

public slots:
    void on_backupTabWidget_currentChanged(int index);
    void on_tableViewProcess_clicked(const QModelIndex& index);
    void on_tableViewProcess_doubleClicked(const QModelIndex& index);
    void on_btnProcessDelete_clicked();
    void on_tableViewSchedule_clicked(const QModelIndex& index);
    void on_tableViewSchedule_doubleClicked(const QModelIndex& index);
    void on_btnScheduleAdd_clicked();
    void on_btnScheduleModify_clicked();
    void on_btnScheduleDelete_clicked();
    void on_tableViewStorage_clicked(const QModelIndex& index);
    void on_btnStorageAdd_clicked();
    void on_btnStorageDelete_clicked();
    void on_btnStorageApply_clicked();
    void on_btnStorageCancel_clicked();
    void on_btnReportSearch_clicked();
    void on_ckxDeleteRecord_clicked(bool checked);
    void on_ckxDeleteReport_clicked(bool checked);
    void on_ckxRecycle_clicked();
    void on_spxDeleteRecord_valueChanged(int value);
    void on_spxDeleteReport_valueChanged(int value);
    void onScheduleEnableChanged(int index);
    void onDeviceInfoChanged();
    void onBackupInfoChanged();
    void onScheduleInfoChanged();
    void onUpdateBackupTaskProgress(QUuid task, uint percent);
    void onApplySchedule(ScheduleInfo* info, bool isAdd);

protected:
    void changeEvent(QEvent* event) override;

private:
    void setUpViews();
    void installCheckBoxDelegates();
    void refreshBackupInfo();
    void refreshScheduleInfo();
    void deleteScheduleCombos();
    // The Enable/Disable cell of the schedule in row `row` of scheduleList_.
    UiSetupComboBoxWidget* makeScheduleCombo(int row);
    // False, after the warning, when no backup folder is set up: schedules cannot be opened then.
    bool storageReady();
    void openTaskSettingForm(ScheduleInfo* schedule);
    void refreshStorageInfo();
    void loadSettingInfo(bool fetch);

    std::unique_ptr<Ui::UiSavetide> ui_;
    UiTaskSettingForm* taskSettingForm_;
    ChedkBoxDelegate* processDelegate_ = nullptr;
    ChedkBoxDelegate* scheduleDelegate_ = nullptr;
    ChedkBoxDelegate* storageDelegate_ = nullptr;
    FolderChooser folderChooser_;

    UiProcessSettingTableModel processModel_;
    UiScheduleSettingTableModel scheduleModel_;
    UiStorageSettingTableModel storageModel_;
    UiBackupReportTableModel reportModel_;
    // Made for the "Information" page, which is taken out of the tabs: never shown, never filled.
    UiDeviceTableModel deviceModel_;

    // Recorder uuid to display name, for the recorders of the list only: a schedule whose recorder is missing
    // here is switched off, while a listed recorder may still have an empty name.
    QMap<QUuid, QString> deviceNames_;
    // The schedule table's Enable/Disable cells; made anew at every rebuild of the table.
    QList<UiSetupComboBoxWidget*> scheduleCombos_;
    QList<DeviceInfo> deviceList_;
    SettingInfo settingInfo_;
    QList<BackupInfo> backupList_;
    QList<ScheduleInfo> scheduleList_;
    QList<StorageInfo> storageList_;
    bool modified_ = false;
    // A schedule deletion runs: the controller's changes wait for its end.
    bool scheduleRebuildHeld_ = false;
    bool scheduleChangeHeld_ = false;
    int currentTab_ = 0;
};
