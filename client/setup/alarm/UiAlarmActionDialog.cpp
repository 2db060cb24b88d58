/*
 * Keeps the modified flag and the helpers that derived dialogs call, while they supply
 * showBlockAgain() and retranslate(). Edits arrive at onContentModified() and are passed on as
 * alarmModified(); cancelling restores the controls and drops the flag. Range checks end in a
 * caution box translated under the derived class's name.
 */
#include "setup/alarm/UiAlarmActionDialog.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QSignalBlocker>

#include "interface/setup/alarm/AlarmRuleBounds.h"
#include "interface/setup/common/IfRequestBase.h"
#include "setup/MainWindowCentring.h"
#include "setup/UiCautionBox.h"

UiAlarmActionDialog::UiAlarmActionDialog(QWidget* parent, const QString& title)
    : UiSetupBaseDialog(parent, title) {
    setSoftKeyboardButtonHidden(false);
}

void UiAlarmActionDialog::onContentModified() {
    // Set before the signal, so a slot that asks isModified() already gets true.
    modified_ = true;
    emit alarmModified();
}

void UiAlarmActionDialog::reject() {
    // Refilling the controls can itself count as an edit, so the flag is cleared afterwards.
    showBlockAgain();
    clearModified();
    UiSetupBaseDialog::reject();
}

void UiAlarmActionDialog::showCaution(const QString& sentence) {
    UiCautionBox::showCaution(
        QCoreApplication::translate(metaObject()->className(), sentence.toUtf8().constData()), this);
}

void UiAlarmActionDialog::refuseOutsideRange(int lowest, int highest, const QString& closing) {
    showCaution(QStringLiteral("Please enter an integer between %1 and %2").arg(lowest).arg(highest) +
                closing);
}

bool UiAlarmActionDialog::checkWithinItem(const CapabilityNumberItem* item, int value) {
    const CapabilityNumberItem unread{};
    const CapabilityNumberItem& range = item != nullptr ? *item : unread;
    if (range.min <= value && value <= range.max) {
        return true;
    }
    refuseOutsideRange(range.min, range.max);
    return false;
}

void UiAlarmActionDialog::fillCameraCombo(QComboBox* combo, int slotCount, const QString& cameraWord) {
    combo->clear();
    for (int camera = 0; camera < slotCount; ++camera) {
        combo->addItem(cameraWord + QStringLiteral(" %1").arg(camera + 1, 2, 10, QLatin1Char('0')), camera);
    }
}

void UiAlarmActionDialog::refillCameraCombo(QComboBox* combo, int slotCount, const QString& cameraWord) {
    const QSignalBlocker blocker(combo);
    // Read before the refill, which clears the combo. A previous -1 is restored too, undoing the
    // first entry's automatic selection.
    const int chosen = combo->currentIndex();
    fillCameraCombo(combo, slotCount, cameraWord);
    combo->setCurrentIndex(chosen);
}

int UiAlarmActionDialog::cameraSlotsOf(const CameraSettingList* cameras) {
    return cameras != nullptr ? countWithin(cameras->capacity, AlarmRuleBounds::kCameras) : 0;
}

void UiAlarmActionDialog::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        retranslate();
    }
    UiSetupBaseDialog::changeEvent(event);
}

void UiAlarmActionDialog::showEvent(QShowEvent* event) {
    UiSetupBaseDialog::showEvent(event);
    // Done at each show, so the dialog follows a main window that has moved since.
    MainWindowCentring::centreOnMainWindow(this);
}
