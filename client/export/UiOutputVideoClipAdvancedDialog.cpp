/*
 * Keeps a row of camera check boxes whose state is spread over three things: the check mark, the
 * enabled flag and a property on each box that remembers whether the camera may be chosen. The
 * owner passes the visible cameras first and the current camera after them, since the first step
 * sets the enabled flag of every box and the second locks one again. The "All" box and Cancel both
 * go through applyToVisibleBoxes, which ends by locking the current camera once more. The owner
 * reads the result from the check marks.
 */
#include "export/UiOutputVideoClipAdvancedDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QtDebug>

#include <algorithm>

#include "ui_UiOutputVideoClipAdvancedDialog.h"
#include "widgets/DateTimeTyping.h"

namespace {

constexpr char kVisibleCamera[] = "visibleCamera";
constexpr int kHours = 24;
constexpr int kMinutes = 60;

// Item i reads i with two digits.
void fillTwoDigits(QComboBox* combo, int count) {
    // Item i stands for the value i, so an index and a time part can be used for each other, as
    // showTime does.
    for (int value = 0; value < count; ++value) {
        combo->addItem(QString("%1").arg(value, 2, 10, QLatin1Char('0')));
    }
}

// An invalid QTime reports -1 for its parts, which leaves the three boxes without a selection.
void showTime(const QTime& time, QComboBox* hour, QComboBox* minute, QComboBox* second) {
    hour->setCurrentIndex(time.hour());
    minute->setCurrentIndex(time.minute());
    second->setCurrentIndex(time.second());
}

} // namespace

UiOutputVideoClipAdvancedDialog::UiOutputVideoClipAdvancedDialog(QWidget* parent)
    : QDialog(parent), ui(new Ui::UiOutputVideoClipAdvancedDialog) {
    ui->setupUi(this);
    DateTimeTyping::install(this);
    for (QComboBox* hour : {ui->startHourComboBox, ui->endHourComboBox}) {
        fillTwoDigits(hour, kHours);
    }
    for (QComboBox* minuteOrSecond :
         {ui->startMinuteComboBox, ui->startSecondComboBox, ui->endMinuteComboBox, ui->endSecondComboBox}) {
        fillTwoDigits(minuteOrSecond, kMinutes);
    }
    // The form numbers its boxes from 1 and cameras count from 0: cameraBoxes[0] is checkBox_1 and
    // cameraBoxes[35] is checkBox_36.
    for (int number = 1; number <= kCameraBoxCount; ++number) {
        cameraBoxes.append(findChild<QCheckBox*>(QString("checkBox_%1").arg(number)));
    }
}

UiOutputVideoClipAdvancedDialog::~UiOutputVideoClipAdvancedDialog() {
    qDebug("delete UiOutputVideoClipAdvancedDialog");
    delete ui;
}

void UiOutputVideoClipAdvancedDialog::setServerName(QString text) {
    ui->NVRLineEdit->setText(text);
}

void UiOutputVideoClipAdvancedDialog::setTimeRange(QDateTime start, QDateTime end) {
    ui->startDateEdit->setDate(start.date());
    ui->endDateEdit->setDate(end.date());
    showTime(start.time(), ui->startHourComboBox, ui->startMinuteComboBox, ui->startSecondComboBox);
    showTime(end.time(), ui->endHourComboBox, ui->endMinuteComboBox, ui->endSecondComboBox);
}

void UiOutputVideoClipAdvancedDialog::setVisibleCameras(int count, const int* visible) {
    cameraCount = count;
    for (int index = 0; index < kCameraBoxCount; ++index) {
        // The index is compared first, so flags past count are not read. With count 4 and flags 1,
        // 0, 1, 1, boxes 0, 2 and 3 can be chosen; box 1 and boxes 4 to 35 cannot.
        const bool chosen = index < count && visible != nullptr && visible[index] != 0;
        // The enabled flag cannot serve as this memory, because "All" disables the boxes it
        // checks.
        cameraBoxes[index]->setProperty(kVisibleCamera, chosen);
        cameraBoxes[index]->setEnabled(chosen);
    }
}

void UiOutputVideoClipAdvancedDialog::setCurrentCamera(int index) {
    currentCamera = index;
    lockCurrentCamera();
}

void UiOutputVideoClipAdvancedDialog::getCheckedCameras(char* selection) const {
    if (selection == nullptr) {
        return;
    }
    for (int index = 0; index < kCameraBoxCount; ++index) {
        selection[index] = cameraBoxes[index]->isChecked() ? 1 : 0;
    }
}

void UiOutputVideoClipAdvancedDialog::on_okButton_clicked() {
    emit closeAdvancedDialog(true);
}

void UiOutputVideoClipAdvancedDialog::on_cancelButton_clicked() {
    ui->checkBox_All->setChecked(false);
    // Needed besides the line above: when "All" is already unchecked no stateChanged follows, and
    // cameras ticked one by one would stay ticked.
    applyToVisibleBoxes(Qt::Unchecked);
    emit closeAdvancedDialog(false);
}

void UiOutputVideoClipAdvancedDialog::on_checkBox_All_stateChanged(int state) {
    applyToVisibleBoxes(static_cast<Qt::CheckState>(state));
}

void UiOutputVideoClipAdvancedDialog::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        ui->retranslateUi(this);
    }
    QDialog::changeEvent(event);
}

void UiOutputVideoClipAdvancedDialog::applyToVisibleBoxes(Qt::CheckState state) {
    // The count given by the owner may exceed the number of boxes.
    const int count = std::min(cameraCount, kCameraBoxCount);
    for (int index = 0; index < count; ++index) {
        if (isVisibleCamera(index)) {
            cameraBoxes[index]->setCheckState(state);
            cameraBoxes[index]->setEnabled(state == Qt::Unchecked);
        }
    }
    lockCurrentCamera();
}

void UiOutputVideoClipAdvancedDialog::lockCurrentCamera() {
    if (currentCamera >= 0 && currentCamera < kCameraBoxCount) {
        cameraBoxes[currentCamera]->setChecked(true);
        cameraBoxes[currentCamera]->setEnabled(false);
    }
}

bool UiOutputVideoClipAdvancedDialog::isVisibleCamera(int index) const {
    return cameraBoxes[index]->property(kVisibleCamera).toBool();
}
