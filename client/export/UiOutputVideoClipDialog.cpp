/*
 * Turns one recorder, one camera and one period into a size estimate and then into an export run
 * by the engine in logic. A new source is estimated for its own camera at once; closing the
 * advanced window estimates again for the cameras ticked there, and a result of 0 keeps the export
 * button disabled. The advanced window is built on first use and kept, hidden, until it is
 * deleted, so that exportMask can still read its boxes when the export starts. Progress and
 * failure come back from the engine as signals, and cancelExport carries a stop to it.
 */
#include "export/UiOutputVideoClipDialog.h"

#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QIcon>

#include <algorithm>

#include "core/DVRConnectManager.h"
#include "core/DvrConnectionInfo.h"
#include "emap/DeviceChannelCount.h"
#include "export/ClipFolderName.h"
#include "export/ProgressPanel.h"
#include "export/UiOutputVideoClipAdvancedDialog.h"
#include "export/UiOutputVideoClipProgressBar.h"
#include "interface/shell/UiGlobalHolder.h"
#include "ui_UiOutputVideoClipDialog.h"
#include "widgets/ShowMessageBox.h"
#include "widgets/UiBaseWidget.h"

namespace {

constexpr char kClipFolderIcon[] = "./images/FileIcon/open-file.png";
constexpr char kClipKeyboardIcon[] = "./images/SoftKeyboard/soft-keyboard.png";
constexpr int kClipDialogHeight = 275;
constexpr int kInvalidFolderText = 2000005;
constexpr int kConnectionFailedText = 4000005;
constexpr uint64_t kBytesPerKiB = 1024;
constexpr uint64_t kBytesPerMiB = 1024 * kBytesPerKiB;
// Where the advanced window opens, in the dialog's coordinates.
const QPoint kAdvancedWindowPlace(45, 30);

// Guards the use of a camera number as an index into the mask.
bool isClipCamera(int camera) {
    return camera >= 0 && camera < UiOutputVideoClipDialog::kCameraSlots;
}

} // namespace

UiOutputVideoClipDialog::UiOutputVideoClipDialog(QWidget* parent)
    : QFrame(parent), ui(new Ui::UiOutputVideoClipDialog), logic(new IfOutputVideoClipDialog(this)) {
    ui->setupUi(this);
    setMinimumHeight(kClipDialogHeight);
    setMaximumHeight(kClipDialogHeight);
    ui->storagePathLineEdit->setText(workingFolderIfItFits());
    ui->storagePathToolButton->setIcon(QIcon(QString::fromLatin1(kClipFolderIcon)));
    ui->keyboardButton->setIcon(QIcon(QString::fromLatin1(kClipKeyboardIcon)));
    // Nothing to export until a clip's size is known.
    ui->exportButton->setEnabled(false);
    // The progress window is built once here and then only shown and hidden, unlike the advanced
    // window, which is deleted and built anew.
    const ProgressPanel progress = createProgressPanel(this, QStringLiteral(" %1").arg(tr("Progress")));
    progressPanel = progress.panel;
    progressBar = progress.bar;
    connect(logic, &IfOutputVideoClipDialog::currentProgress, this, &UiOutputVideoClipDialog::setProgress);
    connect(logic, &IfOutputVideoClipDialog::exportFailed, this, &UiOutputVideoClipDialog::onExportFailed);
    connect(this, &UiOutputVideoClipDialog::cancelExport, logic, &IfOutputVideoClipDialog::onCancelExport);
    connect(progressBar, &UiOutputVideoClipProgressBar::closeProgressBar, this,
            &UiOutputVideoClipDialog::progressBarClosed);
}

UiOutputVideoClipDialog::~UiOutputVideoClipDialog() {
    delete ui;
}

void UiOutputVideoClipDialog::setClipSource(QUuid source, int recorderIndex, int clipCamera, QDateTime start,
                                            QDateTime end) {
    ui->serverLineEdit->setText(QStringLiteral("%1 %2").arg(tr("DVR")).arg(recorderIndex + 1));
    camera = clipCamera;
    recorder = source;
    // Kept for createAdvancedWindow, which needs the channel count later, when the recorder's
    // index is no longer at hand.
    channelCount = getDeviceChannelCount(recorderIndex);
    // The time line's wall-clock digits are what the recorder is asked for.
    start.setTimeSpec(Qt::UTC);
    // setTimeSpec relabels the time without converting it: 14:30 local becomes 14:30 UTC.
    end.setTimeSpec(Qt::UTC);
    // A source replaces the one shown: only the first range is ever exported.
    timeRanges = {{start, end}};
    ui->startDateEdit->setDate(start.date());
    ui->startTimeEdit->setTime(start.time());
    ui->endDateEdit->setDate(end.date());
    ui->endTimeEdit->setTime(end.time());
    // Comes last because estimate reads the recorder and the range set above.
    estimate({camera});
}

void UiOutputVideoClipDialog::clearClipSource() {
    timeRanges.clear();
    deleteAdvancedWindow();
}

// With no period the estimate is 0 without asking the engine, as there is no first range to point
// to. The engine gets the cameras as a list of numbers here, whereas the export takes a mask with
// one entry per camera.
void UiOutputVideoClipDialog::estimate(const std::vector<int>& cameras) {
    estimatedBytes =
        timeRanges.isEmpty()
            ? 0
            : logic->getClipBytes(&recorder, cameras.data(), static_cast<int>(cameras.size()), &timeRanges.front());
    showEstimate();
    ui->exportButton->setEnabled(estimatedBytes != 0);
}

void UiOutputVideoClipDialog::showEstimate() {
    // Zero is left out so that an empty estimate reads "0 MB" and not "0 KB".
    const bool underOneMiB = estimatedBytes != 0 && estimatedBytes < kBytesPerMiB;
    // KiB are rounded up and MiB down: 1500 bytes give (1500 + 1023) / 1024 = 2 KB, while 5500000
    // bytes give 5 MB. One byte therefore still reads as 1 KB.
    const uint64_t shown =
        underOneMiB ? (estimatedBytes + kBytesPerKiB - 1) / kBytesPerKiB : estimatedBytes / kBytesPerMiB;
    ui->requiredSpaceLineEdit->setText(QStringLiteral("%1").arg(shown));
    ui->requiredSpaceLabel2->setText(underOneMiB ? tr("KB") : tr("MB"));
}

void UiOutputVideoClipDialog::on_advancedButton_clicked() {
    // An existing window is shown again with its ticks; it is filled only when it is created.
    if (advancedPanel == nullptr) {
        createAdvancedWindow();
    }
    // Escape rejects the page, which hides it inside the panel.
    advancedDialog->setVisible(true);
    advancedPanel->show();
}

void UiOutputVideoClipDialog::createAdvancedWindow() {
    advancedPanel = new UiBaseWidget(this, QStringLiteral("  %1").arg(tr("Advanced")), 0, false, 0);
    advancedPanel->setWindowModality(Qt::WindowModal);
    advancedDialog = new UiOutputVideoClipAdvancedDialog(advancedPanel);
    connect(advancedDialog, &UiOutputVideoClipAdvancedDialog::closeAdvancedDialog, this,
            qOverload<bool>(&UiOutputVideoClipDialog::advancedDialogClosed));
    // Escape makes QDialog emit rejected, not closeAdvancedDialog. The overload without an
    // argument treats it as a cancel; qOverload is needed to pick between the two slots of that
    // name.
    connect(advancedDialog, &QDialog::rejected, this, qOverload<>(&UiOutputVideoClipDialog::advancedDialogClosed));
    advancedDialog->setServerName(ui->serverLineEdit->text());
    // A manager that was obtained has to be given back with returnInstance, so a return added
    // inside this block must do that first.
    if (DVRConnectManager* manager = DVRConnectManager::getInstance(true)) {
        const DvrConnectionInfo info = manager->getDvrConnectionInfoByUUID(recorder);
        advancedDialog->setVisibleCameras(channelCount, info.userCameraRight.data());
        // Has to follow setVisibleCameras, which would enable the box of this camera again.
        advancedDialog->setCurrentCamera(camera);
        DVRConnectManager::returnInstance();
    }
    if (!timeRanges.isEmpty()) {
        advancedDialog->setTimeRange(timeRanges.front().at(0), timeRanges.front().at(1));
    }
    advancedPanel->setContentWidget(advancedDialog);
    advancedPanel->floattingWindow();
    advancedPanel->setResizable(false);
    advancedPanel->move(mapToGlobal(kAdvancedWindowPlace));
}

void UiOutputVideoClipDialog::deleteAdvancedWindow() {
    // The page was created as a child of the panel, so its pointer is cleared along with the
    // panel's. Deleting a null panel does nothing, which lets callers come here whether or not the
    // window was ever opened.
    delete advancedPanel;
    advancedPanel = nullptr;
    advancedDialog = nullptr;
    advancedAccepted = false;
}

// Runs for OK, Cancel and Escape alike. The flag is stored for exportMask, and the estimate is
// brought in line with the choice: the ticked cameras after OK, the clip's own camera otherwise.
void UiOutputVideoClipDialog::advancedDialogClosed(bool accepted) {
    advancedAccepted = accepted;
    if (advancedPanel != nullptr) {
        advancedPanel->close();
    }
    std::vector<int> cameras;
    if (accepted && advancedDialog != nullptr) {
        // getCheckedCameras writes one byte per check box, so kCameraSlots must not become smaller
        // than the dialog's kCameraBoxCount.
        std::array<char, kCameraSlots> mask{};
        advancedDialog->getCheckedCameras(mask.data());
        for (int index = 0; index < kCameraSlots; ++index) {
            if (mask[index] != 0) {
                cameras.push_back(index);
            }
        }
    }
    if (cameras.empty()) {
        cameras.push_back(camera);
    }
    estimate(cameras);
}

void UiOutputVideoClipDialog::advancedDialogClosed() {
    advancedDialogClosed(false);
}

std::array<char, UiOutputVideoClipDialog::kCameraSlots> UiOutputVideoClipDialog::exportMask() const {
    std::array<char, kCameraSlots> mask{};
    if (advancedDialog != nullptr && advancedAccepted) {
        advancedDialog->getCheckedCameras(mask.data());
    }
    // With camera 4 and an advanced window that was never accepted, the mask is all zero and only
    // entry 4 is set. A camera number outside the slots leaves the mask empty instead of writing
    // past its end.
    if (std::all_of(mask.begin(), mask.end(), [](char selected) { return selected == 0; }) &&
        isClipCamera(camera)) {
        mask[static_cast<size_t>(camera)] = 1;
    }
    return mask;
}

void UiOutputVideoClipDialog::on_exportButton_clicked() {
    const QString path = ui->storagePathLineEdit->text();
    // A path of nothing but blanks counts as missing, and the export stops before the engine is
    // asked for anything.
    if (path.trimmed().isEmpty()) {
        showWarning(UiGlobalHolder::getInstance()->getErrorText(kInvalidFolderText));
        return;
    }
    const std::array<char, kCameraSlots> mask = exportMask();
    QString address;
    logic->getRecorderAddress(&recorder, &address);
    if (logic->startExport(&recorder, mask.data(), &timeRanges, ui->textCheckBox->isChecked(),
                           ui->keyFrameCheckBox->isChecked(), path, clipFolderName(address))) {
        // The window opens only once the engine has accepted the job, and it is reset first so
        // that the 100 % and the OK of an earlier job do not show.
        progressBar->resetProgress();
        progressPanel->show();
    }
}

void UiOutputVideoClipDialog::setProgress(int percent) {
    progressBar->setProgress(percent);
}

// After a finished job the owner is asked to remove this panel; after a cancel the panel stays and
// only the engine is told to stop. The advanced window goes in both cases.
void UiOutputVideoClipDialog::progressBarClosed(bool finished) {
    deleteAdvancedWindow();
    progressPanel->hide();
    if (finished) {
        emit deleteOutputVideoClip();
    } else {
        emit cancelExport();
    }
}

void UiOutputVideoClipDialog::onExportFailed() {
    // Sent before the warning, so the engine is told to stop without waiting for the message.
    emit cancelExport();
    showWarning(tr("Save Error! You don't have sufficient privileges to access this folder"));
    progressPanel->hide();
}

void UiOutputVideoClipDialog::on_cancelButton_clicked() {
    deleteAdvancedWindow();
    progressPanel->hide();
    emit deleteOutputVideoClip();
}

void UiOutputVideoClipDialog::onReceiveDvrDisconnected(QUuid gone) {
    // The null check matters because recorder is null itself once a disconnect was handled.
    if (gone.isNull() || gone != recorder) {
        return;
    }
    logic->onRecorderDisconnected();
    // Cleared before the warning, so a second notice for the same recorder is ignored by the check
    // above.
    recorder = QUuid();
    showWarning(UiGlobalHolder::getInstance()->getErrorText(kConnectionFailedText));
    deleteAdvancedWindow();
    progressPanel->hide();
    emit deleteOutputVideoClip();
}

void UiOutputVideoClipDialog::on_storagePathToolButton_clicked() {
    const QString folder = QFileDialog::getExistingDirectory(
        this, QStringLiteral("%1:").arg(tr("Save path")), QDir::currentPath(),
        QFileDialog::ShowDirsOnly | QFileDialog::DontResolveSymlinks);
    // A cancelled folder choice returns an empty string, which fits: the working folder is filled
    // in and no warning appears. A folder that is too long also falls back to the working folder,
    // but with the warning.
    const bool fits = fitsTheField(folder);
    ui->storagePathLineEdit->setText(folder.isEmpty() || !fits ? workingFolderIfItFits() : folder);
    if (!fits) {
        showWarning(UiGlobalHolder::getInstance()->getErrorText(kInvalidFolderText));
    }
}

// The field would cut a longer path to another folder's name.
bool UiOutputVideoClipDialog::fitsTheField(const QString& folder) const {
    return folder.size() <= ui->storagePathLineEdit->maxLength();
}

// A working folder too long for the field leaves it empty: the operator chooses one.
QString UiOutputVideoClipDialog::workingFolderIfItFits() const {
    const QString working = QDir::currentPath();
    return fitsTheField(working) ? working : QString();
}

void UiOutputVideoClipDialog::on_keyboardButton_clicked() {
    emit openSoftKeyboard();
}

void UiOutputVideoClipDialog::showWarning(const QString& text) {
    showMessageBox(tr("Warning"), text, MessageBoxWarning, this);
}

void UiOutputVideoClipDialog::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        ui->retranslateUi(this);
        // retranslateUi puts the form's own texts back, so the unit label has to be written again.
        // The stored byte count is enough for that and the engine is not asked.
        if (!timeRanges.isEmpty()) {
            showEstimate();
        }
    }
    QFrame::changeEvent(event);
}
