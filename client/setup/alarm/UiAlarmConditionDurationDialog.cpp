#include "setup/alarm/UiAlarmConditionDurationDialog.h"

#include <QCoreApplication>
#include <QEvent>
#include <QSpinBox>

#include "setup/MainWindowCentring.h"
#include "setup/UiCautionBox.h"

namespace {

constexpr int kDurationNewRule = -1;

} // namespace

UiAlarmConditionDurationDialog::UiAlarmConditionDurationDialog(
    QWidget* parent, const QString& title, int32_t AlarmCameraConditionBlock::*durationWord)
    : UiSetupBaseDialog(parent, title), durationWord_(durationWord) {
    setSoftKeyboardButtonHidden(false);
}

void UiAlarmConditionDurationDialog::bindDurationSpin(QSpinBox* spin) {
    durationSpin_ = spin;
    connect(spin, &QSpinBox::valueChanged, this, &UiAlarmConditionDurationDialog::onContentModified);
}

void UiAlarmConditionDurationDialog::setSettingTarget(AlarmCameraConditionBlock* block) {
    block_ = block;
}

// The extras load also for a new rule, whose block the page has cleared, so that no earlier rule's values
// stay behind in controls the operator may not see.
void UiAlarmConditionDurationDialog::initSetting(int alarmIndex) {
    alarmIndex_ = alarmIndex;
    if (block_ != nullptr) {
        durationSpin_->setValue(0);
        if (alarmIndex_ != kDurationNewRule) {
            durationSpin_->setValue(block_->*durationWord_);
        }
        loadExtras(*block_);
    }
    modified_ = false;
}

void UiAlarmConditionDurationDialog::saveSetting() {
    if (!modified_) {
        return;
    }
    if (block_ != nullptr) {
        block_->*durationWord_ = durationSpin_->value();
        saveExtras(*block_);
    }
    modified_ = false;
}

void UiAlarmConditionDurationDialog::loadExtras(const AlarmCameraConditionBlock& /*block*/) {}

void UiAlarmConditionDurationDialog::saveExtras(AlarmCameraConditionBlock& /*block*/) {}

void UiAlarmConditionDurationDialog::onContentModified() {
    modified_ = true;
    emit alarmModified();
}

void UiAlarmConditionDurationDialog::accept() {
    const int duration = durationSpin_->value();
    if (duration < kLowestDuration || duration > kHighestDuration) {
        refuseDuration();
        return;
    }
    UiSetupBaseDialog::accept();
}

// The sentence goes whole, numbers included, through the dialog's own translation context.
void UiAlarmConditionDurationDialog::refuseDuration() {
    const QString sentence = QStringLiteral("Please enter an integer between %1 and %2")
                                 .arg(kLowestDuration)
                                 .arg(kHighestDuration);
    UiCautionBox::showCaution(
        QCoreApplication::translate(metaObject()->className(), sentence.toUtf8().constData()), this);
}

// Putting the stored value back counts as an edit when the box held another one, as any change of the box.
void UiAlarmConditionDurationDialog::reject() {
    if (block_ != nullptr) {
        durationSpin_->setValue(block_->*durationWord_);
        loadExtras(*block_);
    }
    UiSetupBaseDialog::reject();
}

void UiAlarmConditionDurationDialog::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        retranslate();
    }
    UiSetupBaseDialog::changeEvent(event);
}

void UiAlarmConditionDurationDialog::showEvent(QShowEvent* event) {
    UiSetupBaseDialog::showEvent(event);
    MainWindowCentring::centreOnMainWindow(this);
}
