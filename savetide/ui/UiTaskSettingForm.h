#pragma once

#include "DayMasks.h"
#include "ScheduleInfo.h"
#include "StorageInfo.h"
#include "UiBackupBaseDialog.h"
#include "interface/export/DeviceInfo.h"

#include <QList>
#include <QModelIndex>

#include <array>
#include <cstdint>

class QCheckBox;
class QStandardItemModel;
class UiTaskPreview;
struct BackupInfo;

namespace Ui {
class UiTaskSettingForm;
}

// The dialog in which the operator makes or changes one backup schedule: recorder, cameras, the hours in
// which the backup runs, the recorded hours of each weekday it copies, resuming, the player package and the
// path. It also shows one processing task without letting it change. The main window hands in its recorder
// and storage lists before every opening and takes the result from applySchedule; the form checks nothing
// itself. GUI thread only.
class UiTaskSettingForm : public UiBackupBaseDialog {
    Q_OBJECT
public:
    static constexpr int kCameraBoxes = 36;

    explicit UiTaskSettingForm(QWidget* parent);
    ~UiTaskSettingForm() override;

    // The lists stay the caller's and must outlive the next opening; fills both combo boxes.
    void setInfoList(QList<DeviceInfo>* recorders, QList<StorageInfo>* storages);
    // Opens the form on the schedule, or on a new one when null.
    void setScheduleInfo(ScheduleInfo* schedule);
    // Shows the task; nothing of it can be changed.
    void setBackupInfo(BackupInfo* task);
    // Centres the form and its weekly view on the screen (-1: the primary screen).
    void moveToMonitor(int monitor);

signals:
    // The edited schedule, valid during the emission; isAdd: a new schedule.
    void applySchedule(ScheduleInfo* info, bool isAdd);

public slots:
    void on_cbxServer_currentIndexChanged(int index);
    void on_ckxAll_clicked(bool checked);
    void onCkxStateChanged(bool checked);
    void onExecuteTriggerModeChanged(int mode);
    void onBackupTriggerModeChanged(int mode);
    void onScheduleExecuteEntered(QModelIndex modelIdx);
    void onSavetideEntered(QModelIndex modelIdx);
    void on_btnPreview_clicked();
    void on_btnApply_clicked();
    void on_btnCancel_clicked();

protected:
    void changeEvent(QEvent* event) override;

private:
    void setRadioIcons();
    void buildTables();
    void collectCameraBoxes();
    void connectControls();
    void setDayLabels();
    void reset();
    // Selects the recorder in cbxServer; "Cameras" is disabled when it is not listed.
    void selectRecorder(const QUuid& recorder);
    void showCameras(uint64_t cameras);
    // Selects the storage path; -1 when it is not listed.
    bool selectPath(const QString& path);
    void paintHours();
    void paintDays();
    // The selected recorder's camera count as the boxes take it (0 to 36); -1 without a selection.
    int selectedCameraCount() const;
    uint64_t checkedCameras() const;

    Ui::UiTaskSettingForm* form_;
    UiTaskPreview* preview_;
    std::array<QCheckBox*, kCameraBoxes> cameraBoxes_ = {};
    QStandardItemModel* hourModel_ = nullptr;
    QStandardItemModel* dayModel_ = nullptr;
    ScheduleInfo schedule_;
    bool isAdd_ = false;
    int hourMode_ = 0;
    int dayMode_ = 0;
    uint32_t hourMask_ = 0;
    DayMasks dayMasks_ = {};
    QList<DeviceInfo>* recorders_ = nullptr;
    QList<StorageInfo>* storages_ = nullptr;
};
