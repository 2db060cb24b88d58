#pragma once

#include <QDate>
#include <QDateTime>
#include <QFrame>
#include <QList>
#include <QString>
#include <QTime>
#include <QUuid>

#include <array>
#include <cstdint>
#include <utility>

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
// workstation. "Calculate Size" asks the recorder for the size of every shown group with cameras and a valid
// period; "OK" then backs up the groups with data one after another, each into a folder of its own below the
// recorder's address, and finally fetches the player package when it is included. The connection manager
// stops checking the recorder while a backup runs. The dialog is the content of the framed panel given as
// its parent and moves that panel; closing the panel stops a running backup. Every change of recorder,
// channels, dates, times or the player box disables "OK" until the size is calculated again. GUI thread
// only.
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

public slots:
    void on_btnCalculate_clicked();
    void on_btnOK_clicked();
    // A group, or the player package, has ended: the next group with data starts.
    void onCompleteBackup(bool ok);
    // A refused request or an error event of the running backup; a busy backup service is asked again.
    void onReceiveError(KyvCode response, KyvCode error);
    // The backup service's events of every recorder; only those of this dialog's backup are handled.
    void onReceivedNotifciation(QUuid device, KyvCode code, void* data, void* value);
    void onReceiveDvrDisconnected(QUuid device);
    void onReceiveDvrDeleted(QUuid device);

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
    // The running group's copied amount in request units, added to the finished groups' units; shows the
    // whole backup's percentage.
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

    // Start and end of the group as local date-times.
    std::pair<QDateTime, QDateTime> periodOf(int group) const;
    // The group's ticked cameras into `channels`, up to the first disabled box; their count.
    uint32_t collectCameras(int group);
    // The request for the group's cameras and period; false without a camera or with an invalid period.
    bool fillRequest(int group);
    // The group's folder below recorderFolder, named after its period.
    QString groupFolder(int group) const;
    // fillRequest and the start of the group's backup into its folder.
    bool startGroup(int group);
    // Asks the size of the shown groups from 3 down to 1; false when a request was refused.
    bool askGroupSizes();
    // After a finished group: the next shown group with data, else "Backup Failed !!!".
    void startNextGroup();
    // The backup has ended or failed: the connection manager checks the recorder again.
    void endRun();
    Ui::UiBackupDialog* ui;
    IfBackup* backup;
    UiBaseWidget* progressWindow = nullptr;
    UiOutputVideoClipProgressBar* progressBar = nullptr;
    // Passed to the backup service by pointer; its camera array is `channels`, its user pointer `backup`.
    BackupRequest backupRequest{};
    // The framed panel that holds the dialog; re-centred when a group is added.
    QWidget* panel;
    QString storagePath;
    // storagePath and the backed-up recorder's address; the groups' folders go below it.
    QString recorderFolder;
    std::array<GroupControls, kGroupCount> groups{};
    std::array<std::array<QCheckBox*, kChannelBoxCount>, kGroupCount> checkBoxes{};
    // The chosen recorder's cameras in camera-tree order; entry i belongs to box i of every group.
    QList<int> channelList;
    QList<DeviceInfo> deviceList;
    // The recorder of the last size calculation.
    QUuid deviceUuid;
    // Bytes of all groups with data (and the player package) after a calculation.
    uint64_t totalSize = 0;
    // Request units of the groups (and the player package) already backed up.
    uint64_t completedSize = 0;
    // Groups with data in the last calculation, and those finished in the running backup.
    int32_t groupCount = 0;
    int32_t groupsDone = 0;
    // The group (0 to 2) being or next to be backed up; -1 without a successful calculation.
    int32_t currentGroup = -1;
    // From a successful start until the last step ends, fails or is stopped.
    bool running = false;
    // The camera numbers of the group being asked or backed up.
    std::array<int32_t, kChannelBoxCount> channels{};
    // The size answer of each group in request units.
    std::array<uint32_t, kGroupCount> groupSize{};
};
