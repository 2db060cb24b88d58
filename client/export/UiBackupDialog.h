#pragma once

#include <QDate>
#include <QFrame>
#include <QList>
#include <QString>
#include <QTime>

#include <array>
#include <cstdint>

#include "interface/export/IfBackup.h"

class QCheckBox;
class QDateEdit;
class QGroupBox;
class QTimeEdit;
class UiBaseWidget;
class UiOutputVideoClipProgressBar;

namespace Ui {
class UiBackupDialog;
}

// The manual backup: the operator picks a recorder, ticks its cameras in up to three channel groups, each
// with its own period, may add the backup player package, and copies the recordings into a folder of the
// workstation. This half holds the form, the channel selection, the date limits, the folder choice, the
// progress arithmetic, the stop and the result messages; the size calculation and the run of the groups
// complete the class. The dialog is the content of the framed panel given as its parent and moves that
// panel. Every change of recorder, channels, dates, times or the player box disables "OK" until the size
// is calculated again. GUI thread only.
class UiBackupDialog : public QFrame {
    Q_OBJECT

public:
    static constexpr int kGroupCount = 3;
    static constexpr int kChannelBoxCount = 36;

    explicit UiBackupDialog(QWidget* parent = nullptr);
    ~UiBackupDialog() override;

    // Every enabled channel box of the group (0 to 2) gets the state without a click; disables "OK".
    void setGroupChecked(int group, bool checked);
    // Enables and unticks the first boxes of each group, as many as the recorder has cameras (at most 36),
    // disables and unticks the rest; the groups and "Calculate Size" are usable only with a camera.
    void applyCameraCount();
    // The warning box of a backup result code; an unknown code is shown as its number.
    void showBackupResult(int code);

    // For tests until the size calculation is here: what a calculation and finished groups leave.
    void setSizeStateForTest(uint64_t total, uint32_t unit, uint64_t completed);

public slots:
    void on_cbxServer_currentIndexChanged(int index);
    void on_ckxAll_g1_clicked(bool checked);
    void on_ckxAll_g2_clicked(bool checked);
    void on_ckxAll_g3_clicked(bool checked);
    void onCkxGroup1StateChanged(bool checked);
    void onCkxGroup2StateChanged(bool checked);
    void onCkxGroup3StateChanged(bool checked);
    void on_dateEditStart_g1_dateChanged(QDate date);
    void on_dateEditStart_g2_dateChanged(QDate date);
    void on_dateEditStart_g3_dateChanged(QDate date);
    void on_dateEditEnd_g1_dateChanged(QDate date);
    void on_dateEditEnd_g2_dateChanged(QDate date);
    void on_dateEditEnd_g3_dateChanged(QDate date);
    void on_timeEditStart_g1_timeChanged(QTime time);
    void on_timeEditStart_g2_timeChanged(QTime time);
    void on_timeEditStart_g3_timeChanged(QTime time);
    void on_timeEditEnd_g1_timeChanged(QTime time);
    void on_timeEditEnd_g2_timeChanged(QTime time);
    void on_timeEditEnd_g3_timeChanged(QTime time);
    void on_ckxIncludePlayer_toggled(bool checked);
    void on_btnAdd_clicked();
    void on_btnBrowser_clicked();
    // The running group's copied amount in request units; shows the whole backup's percentage.
    void onUpdateProgress(uint value);
    // The progress window was closed: at 100 % the backup is done, below it the running one is stopped.
    void onStopBackup(bool finished);

protected:
    void changeEvent(QEvent* event) override;

private:
    // The controls of one channel group besides its channel boxes.
    struct GroupControls {
        QGroupBox* box = nullptr;
        QCheckBox* all = nullptr;
        QDateEdit* startDate = nullptr;
        QTimeEdit* startTime = nullptr;
        QDateEdit* endDate = nullptr;
        QTimeEdit* endTime = nullptr;
    };

    void initGroupControls();
    void createProgressWindow();
    void initDateTimes();
    void initConnections();
    // Fills checkBoxes from the form; once, before the boxes are connected.
    void collectChannelBoxes();
    void refreshServerComboBox();
    // A channel box of the group was clicked: "All" follows whether the recorder's boxes now agree.
    void updateAllBox(int group, bool checked);
    // The end date cannot be earlier than the start date.
    void limitEndDate(int group, QDate start);
    void disableOk();

    Ui::UiBackupDialog* ui;
    IfBackup* backup;
    UiBaseWidget* progressWindow = nullptr;
    UiOutputVideoClipProgressBar* progressBar = nullptr;
    // Passed to the backup service by pointer; its camera array is `channels`, its user pointer `backup`.
    BackupRequest backupRequest{};
    // The framed panel that holds the dialog; re-centred when a group is added.
    QWidget* panel;
    QString storagePath;
    std::array<GroupControls, kGroupCount> groups{};
    std::array<std::array<QCheckBox*, kChannelBoxCount>, kGroupCount> checkBoxes{};
    // The chosen recorder's cameras in camera-tree order; entry i belongs to box i of every group.
    QList<int> channelList;
    QList<DeviceInfo> deviceList;
    // Bytes of all groups with data (and the player package) after a calculation.
    uint64_t totalSize = 0;
    // Request units of the groups (and the player package) already backed up.
    uint64_t completedSize = 0;
    // The camera numbers of the group being asked or backed up.
    std::array<int32_t, kChannelBoxCount> channels{};
};
