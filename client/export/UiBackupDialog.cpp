/*
 * Backs up recordings of one recorder for up to three groups, each with its own cameras and
 * period. Calculating asks for the size of each usable group and enables "OK", which starts the
 * first group with data; every completion then starts the next group and finally, if chosen, the
 * player download. The steps share one request structure, refilled for each group, and the
 * counters currentGroup, groupsDone and completedSize. Edits that change the size switch "OK" off
 * until a new calculation, and endRun closes a run.
 */
#include "export/UiBackupDialog.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDebug>
#include <QDateEdit>
#include <QDateTime>
#include <QEvent>
#include <QFileDialog>
#include <QIcon>
#include <QScreen>
#include <QTimeEdit>

#include <algorithm>
#include <iterator>

#include "export/ProgressPanel.h"
#include "export/UiOutputVideoClipProgressBar.h"
#include "interface/shell/UiGlobalHolder.h"
#include "search/UiCalendarWidget.h"
#include "ui_UiBackupDialog.h"
#include "widgets/DateTimeTyping.h"
#include "widgets/ShowMessageBox.h"
#include "widgets/UiBaseWidget.h"

namespace {

constexpr char kBrowseIcon[] = "./images/FileIcon/open-file.png";
constexpr uint64_t kFullPercent = 100;
// What the player package adds to a backup's size.
constexpr uint64_t kPlayerPackageBytes = 67108864;
constexpr uint64_t kBytesPerMB = 1048576;
constexpr int kNoServerText = 2000192;
constexpr int kNoFolderText = 3000001;
constexpr int kBackupFailedResult = 2;

// A backup result code and the entry of the error-text table that explains it.
struct BackupResultText {
    int code;
    int errorText;
};

constexpr BackupResultText kBackupResultTexts[] = {
    {2, 2000209},  {3, 2000210}, {4, 2000211}, {5, 2000212},  {6, 2000207},
    {7, 2000213},  {8, 2000214}, {9, 2000209}, {10, 3000001}, {11, 2000018},
};

// currentGroup can lie outside the range at both ends: -1 when a calculation found no data, and 3
// once the last group has finished.
bool isValidGroup(int group) {
    return group >= 0 && group < UiBackupDialog::kGroupCount;
}

// The wall-clock digits of the local date-time read as UTC: the recorder's time texts carry the digits the
// operator entered, not the workstation's offset.
KyvTime wallClockTime(const QDateTime& local) {
    // For example, 08:00 on 1 January 1970 becomes 28800 in every time zone.
    const QDateTime digits(local.date(), local.time(), Qt::UTC);
    return KyvTime{KYV_TIME_LINUX, static_cast<uint32_t>(digits.toSecsSinceEpoch()), 0};
}

} // namespace

UiBackupDialog::UiBackupDialog(QWidget* parent)
    : QFrame(parent), ui(new Ui::UiBackupDialog), backup(new IfBackup(this)), panel(parent) {
    // setupUi also connects the on_... slots by name, so the steps below already trigger them. The
    // order matters: initDateTimes reaches limitEndDate, which needs the filled groups, and
    // refreshServerComboBox reaches applyCameraCount, which needs the check boxes that
    // initConnections collects.
    ui->setupUi(this);
    DateTimeTyping::install(this);
    initGroupControls();
    groups[1].box->hide();
    groups[2].box->hide();
    ui->lineEditStoragePath->setText(storagePath);
    ui->btnBrowser->setIcon(QIcon(QString::fromLatin1(kBrowseIcon)));
    ui->btnOK->setEnabled(false);
    createProgressWindow();
    initDateTimes();
    backupRequest.cameras = channels.data();
    backupRequest.userData = backup;
    initConnections();
    backup->getDeviceList(&deviceList);
    refreshServerComboBox();
}

// Closing the panel during a backup stops it, so that the recorder is neither left copying nor unchecked.
UiBackupDialog::~UiBackupDialog() {
    if (running) {
        backup->stopBackup();
        endRun();
    }
    delete ui;
}

void UiBackupDialog::initGroupControls() {
    groups = {{
        {ui->group1, ui->ckxAll_g1, ui->dateEditStart_g1, ui->timeEditStart_g1, ui->dateEditEnd_g1, ui->timeEditEnd_g1},
        {ui->group2, ui->ckxAll_g2, ui->dateEditStart_g2, ui->timeEditStart_g2, ui->dateEditEnd_g2, ui->timeEditEnd_g2},
        {ui->group3, ui->ckxAll_g3, ui->dateEditStart_g3, ui->timeEditStart_g3, ui->dateEditEnd_g3, ui->timeEditEnd_g3},
    }};
}

void UiBackupDialog::createProgressWindow() {
    const ProgressPanel progress = createProgressPanel(this, QStringLiteral(" %1").arg(tr("Progress")));
    progressWindow = progress.panel;
    progressBar = progress.bar;
}

void UiBackupDialog::initDateTimes() {
    // One timestamp serves both ends, so a new group starts with an empty period. fillRequest
    // rejects that, and the group stays out of the calculation until its end is set later than its
    // start.
    const QDateTime now = QDateTime::currentDateTime();
    for (const GroupControls& group : groups) {
        for (QDateEdit* date : {group.startDate, group.endDate}) {
            date->setDate(now.date());
            date->setCalendarWidget(new UiCalendarWidget(date));
        }
        group.startTime->setTime(now.time());
        group.endTime->setTime(now.time());
    }
}

void UiBackupDialog::initConnections() {
    collectChannelBoxes();
    using StateSlot = void (UiBackupDialog::*)(bool);
    const std::array<StateSlot, kGroupCount> stateSlots = {&UiBackupDialog::onCkxGroup1StateChanged,
                                                           &UiBackupDialog::onCkxGroup2StateChanged,
                                                           &UiBackupDialog::onCkxGroup3StateChanged};
    for (int group = 0; group < kGroupCount; ++group) {
        for (QCheckBox* box : checkBoxes[group]) {
            connect(box, &QCheckBox::clicked, this, stateSlots[group]);
        }
    }
    connect(backup, &IfBackup::completeBackup, this, &UiBackupDialog::onCompleteBackup);
    connect(backup, &IfBackup::updateProgress, this, &UiBackupDialog::onUpdateProgress);
    // A queued connection copies its arguments into an event, which needs the type registered
    // under the name used in the signal.
    qRegisterMetaType<KyvCode>("KyvCode");
    connect(backup, &IfBackup::receiveError, this, &UiBackupDialog::onReceiveError, Qt::QueuedConnection);
    connect(progressBar, &UiOutputVideoClipProgressBar::closeProgressBar, this, &UiBackupDialog::onStopBackup);
}

void UiBackupDialog::collectChannelBoxes() {
    for (int group = 0; group < kGroupCount; ++group) {
        for (int index = 0; index < kChannelBoxCount; ++index) {
            // The names come from the form: index 0 of group 0 gives "ckx01_g1", index 1 of group
            // 2 gives "ckx02_g3". Each of them must exist there, since the pointers are used later
            // without a null check.
            const QString name = QStringLiteral("ckx%1_g%2").arg(index + 1, 2, 10, QLatin1Char('0')).arg(group + 1);
            checkBoxes[group][index] = groups[group].box->findChild<QCheckBox*>(name);
        }
    }
}

void UiBackupDialog::refreshServerComboBox() {
    // Clearing a filled box reports index -1, and the first item added to an empty box becomes
    // current, so the camera list is reloaded through on_cbxServer_currentIndexChanged without a
    // call here. The identifier is stored as text and parsed again by on_btnCalculate_clicked.
    ui->cbxServer->clear();
    for (const DeviceInfo& device : deviceList) {
        ui->cbxServer->addItem(QIcon(), device.name, device.dvrUuid.toString());
    }
}

void UiBackupDialog::on_cbxServer_currentIndexChanged(int index) {
    backup->getCameraList(index, &channelList);
    applyCameraCount();
}

void UiBackupDialog::applyCameraCount() {
    // Cameras beyond the number of check boxes are not offered. Enabling only the first count
    // boxes creates the leading run that updateAllBox and collectCameras stop at.
    const int count = std::min(static_cast<int>(channelList.size()), kChannelBoxCount);
    for (const auto& boxes : checkBoxes) {
        for (int index = 0; index < kChannelBoxCount; ++index) {
            boxes[index]->setEnabled(index < count);
            boxes[index]->setChecked(false);
        }
    }
    for (const GroupControls& group : groups) {
        group.all->setChecked(false);
        group.box->setEnabled(count > 0);
    }
    ui->btnCalculate->setEnabled(count > 0);
    ui->btnOK->setEnabled(false);
}

void UiBackupDialog::setGroupChecked(int group, bool checked) {
    if (!isValidGroup(group)) {
        return;
    }
    // isEnabledTo looks at the box's state below its group, so a group that is itself disabled
    // does not make its camera boxes look unused.
    for (QCheckBox* box : checkBoxes[group]) {
        // setChecked does not emit clicked, so the group's state slot stays out of it.
        if (box->isEnabledTo(groups[group].box)) {
            box->setChecked(checked);
        }
    }
    disableOk();
}

void UiBackupDialog::on_ckxAll_g1_clicked(bool checked) {
    setGroupChecked(0, checked);
}

void UiBackupDialog::on_ckxAll_g2_clicked(bool checked) {
    setGroupChecked(1, checked);
}

void UiBackupDialog::on_ckxAll_g3_clicked(bool checked) {
    setGroupChecked(2, checked);
}

void UiBackupDialog::onCkxGroup1StateChanged(bool checked) {
    updateAllBox(0, checked);
}

void UiBackupDialog::onCkxGroup2StateChanged(bool checked) {
    updateAllBox(1, checked);
}

void UiBackupDialog::onCkxGroup3StateChanged(bool checked) {
    updateAllBox(2, checked);
}

// The enabled boxes are always the leading run, so the walk covers exactly the recorder's cameras.
void UiBackupDialog::updateAllBox(int group, bool checked) {
    bool agree = true;
    for (const QCheckBox* box : checkBoxes[group]) {
        if (!box->isEnabledTo(groups[group].box)) {
            break;
        }
        if (box->isChecked() != checked) {
            agree = false;
            break;
        }
    }
    // Ticking the last open box turns "all" on, because every enabled box now agrees with the
    // click. Unticking turns it off in either case: the others disagree, or all agree on false.
    groups[group].all->setChecked(agree && checked);
    disableOk();
}

void UiBackupDialog::on_dateEditStart_g1_dateChanged(QDate date) {
    limitEndDate(0, date);
}

void UiBackupDialog::on_dateEditStart_g2_dateChanged(QDate date) {
    limitEndDate(1, date);
}

void UiBackupDialog::on_dateEditStart_g3_dateChanged(QDate date) {
    limitEndDate(2, date);
}

// A minimum above the shown end date moves the end date up to it.
void UiBackupDialog::limitEndDate(int group, QDate start) {
    groups[group].endDate->setMinimumDate(start);
    // Called here as well, because the end date reports a change only if the new minimum really
    // moved it.
    disableOk();
}

void UiBackupDialog::on_dateEditEnd_g1_dateChanged(QDate) {
    disableOk();
}

void UiBackupDialog::on_dateEditEnd_g2_dateChanged(QDate) {
    disableOk();
}

void UiBackupDialog::on_dateEditEnd_g3_dateChanged(QDate) {
    disableOk();
}

void UiBackupDialog::on_timeEditStart_g1_timeChanged(QTime) {
    disableOk();
}

void UiBackupDialog::on_timeEditStart_g2_timeChanged(QTime) {
    disableOk();
}

void UiBackupDialog::on_timeEditStart_g3_timeChanged(QTime) {
    disableOk();
}

void UiBackupDialog::on_timeEditEnd_g1_timeChanged(QTime) {
    disableOk();
}

void UiBackupDialog::on_timeEditEnd_g2_timeChanged(QTime) {
    disableOk();
}

void UiBackupDialog::on_timeEditEnd_g3_timeChanged(QTime) {
    disableOk();
}

void UiBackupDialog::on_ckxIncludePlayer_toggled(bool) {
    disableOk();
}

// The size calculated before no longer describes what would be backed up.
void UiBackupDialog::disableOk() {
    ui->btnOK->setEnabled(false);
}

void UiBackupDialog::on_btnAdd_clicked() {
    setUpdatesEnabled(false);
    // Groups appear strictly in order, one per click, so the third is visible only when the second
    // is. The button goes away once nothing is left to add.
    if (groups[1].box->isHidden()) {
        groups[1].box->show();
    } else if (groups[2].box->isHidden()) {
        groups[2].box->show();
        ui->btnAdd->hide();
    }
    if (panel != nullptr && screen() != nullptr) {
        // The screen's own origin is not added: the panel lands on the first screen's coordinates.
        const QRect area = screen()->geometry();
        const QSize hint = minimumSizeHint();
        panel->move((area.width() - hint.width()) / 2, (area.height() - hint.height()) / 2);
    }
    setUpdatesEnabled(true);
}

void UiBackupDialog::on_btnBrowser_clicked() {
    const QString folder =
        QFileDialog::getExistingDirectory(this, tr("Backup Path"), storagePath, QFileDialog::ShowDirsOnly);
    // A cancelled dialog returns an empty string and keeps the old folder. A new folder leaves
    // "OK" as it is, since the size does not depend on it.
    if (folder.isEmpty()) {
        return;
    }
    storagePath = folder;
    ui->lineEditStoragePath->setText(storagePath);
}

// The percentage of the whole backup: finished groups count in completedSize. Without a size or a unit there
// is nothing to divide by, and a report beyond the calculated size still shows a full bar.
void UiBackupDialog::onUpdateProgress(uint value) {
    // totalSize is in bytes, while value and completedSize count progress units. With a unit of
    // 1048576 and a total of 209715200 bytes there are 200 units; 50 completed and 30 reported
    // make 80, which shows as 40 percent.
    const uint64_t unit = backupRequest.progressUnit;
    const uint64_t units = unit == 0 ? 0 : totalSize / unit;
    const uint64_t done = completedSize + value;
    const uint64_t percent = units == 0 ? 0 : std::min(done * kFullPercent / units, kFullPercent);
    progressBar->setProgress(static_cast<int>(percent));
}

void UiBackupDialog::onStopBackup(bool finished) {
    // A bar closed after the work has finished needs no stop request; the remaining cleanup is the
    // same.
    if (!finished) {
        backup->stopBackup();
    }
    if (running) {
        endRun();
    }
    // Besides forcing a new calculation, this ends the busy retries, which go on only while "OK"
    // is enabled.
    ui->btnOK->setEnabled(false);
    progressWindow->hide();
}

std::pair<QDateTime, QDateTime> UiBackupDialog::periodOf(int group) const {
    const GroupControls& controls = groups[group];
    return {QDateTime(controls.startDate->date(), controls.startTime->time()),
            QDateTime(controls.endDate->date(), controls.endTime->time())};
}

// The boxes beyond the recorder's cameras are disabled, so the first disabled box ends the recorder's boxes.
uint32_t UiBackupDialog::collectCameras(int group) {
    uint32_t count = 0;
    for (int index = 0; index < kChannelBoxCount; ++index) {
        const QCheckBox* box = checkBoxes[group][index];
        if (!box->isEnabledTo(groups[group].box) || index >= channelList.size()) {
            break;
        }
        if (box->isChecked()) {
            // Ticked cameras are packed without gaps: with boxes 1 and 3 ticked, channels receives
            // channelList entries 0 and 2, and the count is 2.
            channels[count++] = channelList[index];
        }
    }
    return count;
}

bool UiBackupDialog::fillRequest(int group) {
    // The channels buffer is shared by all groups and overwritten here even if the group is then
    // rejected, so a group has to be filled again right before its request is sent.
    const uint32_t count = collectCameras(group);
    const auto [start, end] = periodOf(group);
    // Equal start and end count as no period, just like an end before the start.
    if (count == 0 || start >= end) {
        return false;
    }
    backupRequest.cameraCount = count;
    backupRequest.cameras = channels.data();
    backupRequest.startTime = wallClockTime(start);
    backupRequest.endTime = wallClockTime(end);
    return true;
}

QString UiBackupDialog::groupFolder(int group) const {
    const auto [start, end] = periodOf(group);
    // A period from 08:00:00 to 09:30:00 on 1 May 2024 ends the path with
    // "/20240501080000_20240501093000", which keeps groups with different periods apart.
    return recorderFolder + start.toString(QStringLiteral("/yyyyMMddhhmmss_")) +
           end.toString(QStringLiteral("yyyyMMddhhmmss"));
}

bool UiBackupDialog::startGroup(int group) {
    if (!fillRequest(group)) {
        return false;
    }
    backupRequest.resumeDownload = 1;
    return backup->startPeriodBackup(&backupRequest, groupFolder(group));
}

void UiBackupDialog::on_btnCalculate_clicked() {
    // Reset before the recorder check, so that a calculation without a recorder leaves
    // currentGroup at -1, which on_btnOK_clicked refuses.
    totalSize = 0;
    completedSize = 0;
    groupCount = 0;
    groupsDone = 0;
    currentGroup = -1;
    groupSize.fill(0);
    if (ui->cbxServer->currentIndex() < 0) {
        showMessageBox(tr("Warning"), UiGlobalHolder::getInstance()->getErrorText(kNoServerText),
                       MessageBoxWarning, this);
        return;
    }
    deviceUuid = QUuid::fromString(ui->cbxServer->currentData(Qt::UserRole).toString());
    if (!askGroupSizes()) {
        return;
    }
    // The group sizes were summed in progress units and become bytes here. With a unit of 1048576,
    // groups of 30 and 50 units give 83886080 bytes; the player package raises that to 150994944,
    // shown as 144 MB. A total of 0 stays 0, so the player alone does not enable "OK".
    totalSize *= backupRequest.progressUnit;
    if (totalSize != 0 && ui->ckxIncludePlayer->isChecked()) {
        totalSize += kPlayerPackageBytes;
    }
    // The division rounds down, so a backup below one megabyte shows as 0 MB although "OK" is
    // enabled.
    ui->lineEditFileSize->setText(QStringLiteral("%1 MB").arg(totalSize / kBytesPerMB));
    ui->btnOK->setEnabled(totalSize != 0);
}

// From group 3 down, so that currentGroup ends at the first group with data.
bool UiBackupDialog::askGroupSizes() {
    for (int group = kGroupCount - 1; group >= 0; --group) {
        // The first group is asked for even without a visibility check, as it has no hidden state
        // here. A group without cameras or with an empty period is passed over, whereas a failed
        // size request ends the whole calculation.
        if ((group > 0 && groups[group].box->isHidden()) || !fillRequest(group)) {
            continue;
        }
        if (!backup->getBackupSize(deviceUuid, &backupRequest)) {
            return false;
        }
        groupSize[group] = backupRequest.size;
        // Groups without data are not counted. Sizes of 30, 0 and 50 give a sum of 80, a
        // groupCount of 2 and a currentGroup of 0.
        if (groupSize[group] != 0) {
            totalSize += groupSize[group];
            currentGroup = group;
            ++groupCount;
        }
    }
    return true;
}

// Without a group from a successful calculation there is nothing to start: "OK" goes off, which also ends a
// retry after a busy answer.
void UiBackupDialog::on_btnOK_clicked() {
    if (!isValidGroup(currentGroup)) {
        disableOk();
        return;
    }
    if (storagePath.isEmpty()) {
        showMessageBox(tr("Warning"), UiGlobalHolder::getInstance()->getErrorText(kNoFolderText),
                       MessageBoxWarning, this);
        return;
    }
    // The folder is fixed at the start of the run and reused by groupFolder for the later groups.
    // If the recorder is no longer listed, its address part is empty.
    const auto device = std::find_if(deviceList.cbegin(), deviceList.cend(),
                                     [this](const DeviceInfo& info) { return info.dvrUuid == deviceUuid; });
    recorderFolder = storagePath + QLatin1Char('/') + (device != deviceList.cend() ? device->ip : QString());
    backup->setCheckFlag(false);
    if (startGroup(currentGroup)) {
        running = true;
        progressBar->resetProgress();
        progressWindow->show();
    }
    // The window-modal progress panel can open over the button before it notices the pointer
    // leaving; the explicit event clears its hover look.
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(ui->btnOK, &leave);
}

void UiBackupDialog::onReceivedNotifciation(QUuid device, KyvCode code, void* data, void* value) {
    // data is compared with the pointer the constructor stored in backupRequest.userData, so
    // notifications for other backups are ignored, as are those of a recorder other than the
    // calculated one.
    if (data != backup || device != deviceUuid) {
        return;
    }
    // The notification carries a plain number in the pointer argument; it is not an address to
    // follow.
    const auto number = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(value));
    switch (code) {
    case KYVCODE_M_BACKUP_COMPLETE:
        onCompleteBackup(true);
        // Must follow onCompleteBackup, which has just raised completedSize. After a first group
        // of 30 units out of 80, a value of 0 then shows 37 percent instead of falling back to
        // zero.
        onUpdateProgress(0);
        break;
    case KYVCODE_M_BACKUP_DOWNLOAD_COMPLETE:
        backup->onCompleteDownloadPlayer();
        break;
    case KYVCODE_M_BACKUP_PROGRESS:
        onUpdateProgress(number);
        break;
    default:
        // Codes not handled above are passed on as errors, with the number as the error detail.
        onReceiveError(code, static_cast<KyvCode>(number));
        break;
    }
}

// A failed step (the player package that would not unpack) ends the run with the checks back on.
void UiBackupDialog::onCompleteBackup(bool ok) {
    if (!ok) {
        progressWindow->hide();
        endRun();
        showBackupResult(kBackupFailedResult);
        return;
    }
    const bool withPlayer = ui->ckxIncludePlayer->isChecked();
    // This slot is called once per finished group and again after the player step. Only that extra
    // call finds all groups already done.
    if (groupsDone == groupCount) {
        // The player step has ended.
        if (withPlayer && backupRequest.progressUnit != 0) {
            // The package size is converted to the unit of completedSize: 67108864 bytes at a unit
            // of 1048576 add 64.
            completedSize += kPlayerPackageBytes / backupRequest.progressUnit;
        }
        if (withPlayer) {
            endRun();
        }
        return;
    }
    // The size has to be added before currentGroup moves on, or the next group's size would be
    // counted.
    completedSize += groupSize[currentGroup];
    ++currentGroup;
    ++groupsDone;
    if (groupsDone < groupCount) {
        startNextGroup();
    } else if (withPlayer) {
        // The run stays open during the download; the next call of this slot ends it.
        backup->downloadPlayer(&backupRequest, storagePath, QUuid());
    } else {
        endRun();
    }
}

void UiBackupDialog::startNextGroup() {
    // currentGroup already points behind the finished group. With sizes 30, 0 and 50 it is 1 here,
    // the empty group moves it to 2, and the third group starts. If the second group has data but
    // its start is refused, currentGroup stays 1, the third is not tried, and the failure below is
    // reported.
    if (currentGroup == 1 && !groups[1].box->isHidden()) {
        if (groupSize[1] != 0 && fillRequest(1)) {
            if (startGroup(1)) {
                return;
            }
        } else {
            currentGroup = 2;
        }
    }
    if (currentGroup == 2 && !groups[2].box->isHidden() && startGroup(2)) {
        return;
    }
    showBackupResult(kBackupFailedResult);
    progressWindow->hide();
    endRun();
}

void UiBackupDialog::endRun() {
    // Counterpart of the start in on_btnOK_clicked, which switches the check off; each way of
    // ending a run has to come through here to switch it on again.
    running = false;
    backup->setCheckFlag(true);
}

// A busy backup service is asked again through the event loop until it accepts or "OK" goes off; the
// refusal arrives queued, so the retries do not nest.
void UiBackupDialog::onReceiveError(KyvCode response, KyvCode error) {
    qDebug() << "backup had response / error:" << response << error;
    // This code reports progress rather than a failure, so the run must not be ended by it.
    if (response == KYVCODE_M_BACKUP_FILE_WRITTEN) {
        return;
    }
    if (response == IfBackup::kRequestRefused && error == KYVCODE_E_COMMAND_BUSY) {
        // The retry repeats the whole start, including filling the request from the controls. An
        // edit or a stop in the meantime has switched "OK" off and ends the run here.
        if (ui->btnOK->isEnabled()) {
            on_btnOK_clicked();
        } else {
            endRun();
        }
        return;
    }
    endRun();
    showMessageBox(tr("Warning"), UiGlobalHolder::getInstance()->getErrorText(error), MessageBoxWarning, this);
    progressWindow->hide();
}

void UiBackupDialog::onReceiveDvrDisconnected(QUuid device) {
    // The null test keeps an unset identifier from matching a backup that has no current device.
    if (device.isNull() || device != backup->currentDevice()) {
        return;
    }
    backup->clearDevice();
    // With the identifier cleared, late notifications from this recorder no longer pass the check
    // in onReceivedNotifciation.
    deviceUuid = QUuid();
    // The error is not the busy code, so onReceiveError does not retry but ends the run and shows
    // the message.
    onReceiveError(IfBackup::kRequestRefused, KYVCODE_E_NETWORK_CONNECT_FAILED);
}

void UiBackupDialog::onReceiveDvrDeleted(QUuid device) {
    // The run is ended before the list is replaced; refilling the combo box afterwards clears the
    // camera ticks and switches "OK" off.
    onReceiveDvrDisconnected(device);
    backup->getDeviceList(&deviceList);
    refreshServerComboBox();
}

void UiBackupDialog::showBackupResult(int code) {
    // Code 2 finds error text 2000209; a code missing from the table, such as 42, is shown as the
    // bare number.
    const auto* entry = std::find_if(std::begin(kBackupResultTexts), std::end(kBackupResultTexts),
                                     [code](const BackupResultText& text) { return text.code == code; });
    const QString text = entry != std::end(kBackupResultTexts)
                             ? UiGlobalHolder::getInstance()->getErrorText(entry->errorText)
                             : QStringLiteral("%1").arg(code);
    showMessageBox(tr("Warning"), text, MessageBoxWarning, this);
}

void UiBackupDialog::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        ui->retranslateUi(this);
    }
    QFrame::changeEvent(event);
}
