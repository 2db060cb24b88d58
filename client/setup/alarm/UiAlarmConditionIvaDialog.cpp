/*
 * Adds the analytics event flags and a range message with numbers filled in to the shared duration
 * dialog. The base class loads, checks and saves the duration through the analyticsDuration member
 * pointer, and calls the overrides here for the flags, the refusal and a language change. The
 * flags have no edit signal of their own, so they are written back only when the base saves a
 * pending modification.
 */
#include "setup/alarm/UiAlarmConditionIvaDialog.h"

#include <QCheckBox>

#include "interface/shell/UiGlobalHolder.h"
#include "setup/UiDialogTitleBar.h"
#include "ui_UiAlarmConditionIvaDialog.h"
#include "widgets/ShowMessageBox.h"

namespace {

constexpr int kIvaRangeErrorCode = 2000105;

// The error text names the lowest value at its first "%d" and the highest at every other one.
QString ivaRangeText(const QString& pattern, int lowest, int highest) {
    // With the ends 0 and 300, "from %d to %d" becomes "from 0 to 300". The first marker must be
    // replaced on its own beforehand, because the last replace changes every marker still in the
    // text. A pattern without a marker comes back unchanged.
    const QString marker = QStringLiteral("%d");
    QString text = pattern;
    const qsizetype first = text.indexOf(marker);
    if (first < 0) {
        return text;
    }
    text.replace(first, marker.size(), QString::number(lowest));
    return text.replace(marker, QString::number(highest));
}

} // namespace

UiAlarmConditionIvaDialog::UiAlarmConditionIvaDialog(QWidget* parent)
    : UiAlarmConditionDurationDialog(parent, tr("IVA Settings"),
                                     &AlarmCameraConditionBlock::analyticsDuration),
      form_(new Ui::UiAlarmConditionIvaDialog) {
    form_->setupUi(contentWidget);
    for (QCheckBox* flag :
         {form_->ivaTamperingCheck, form_->ivaCrossDetection1Check, form_->ivaCrossDetection2Check,
          form_->ivaMissingObjectCheck, form_->ivaSuspiciousObjectCheck}) {
        flag->hide();
    }
    // The spin box exists only after setupUi, and the base uses it without a null check, so it is
    // bound before the constructor ends.
    bindDurationSpin(form_->triggerSpin);
}

UiAlarmConditionIvaDialog::~UiAlarmConditionIvaDialog() {
    delete form_;
}

void UiAlarmConditionIvaDialog::loadExtras(const AlarmCameraConditionBlock& block) {
    // Any nonzero word counts as set, while saveExtras writes only 1 or 0, so a stored 2 becomes 1
    // after a save.
    form_->ivaCrossDetection1Check->setChecked(block.crossLine[0] != 0);
    form_->ivaCrossDetection2Check->setChecked(block.crossLine[1] != 0);
    form_->ivaTamperingCheck->setChecked(block.tampering != 0);
    form_->ivaMissingObjectCheck->setChecked(block.missingObject != 0);
    form_->ivaSuspiciousObjectCheck->setChecked(block.suspiciousObject != 0);
}

void UiAlarmConditionIvaDialog::saveExtras(AlarmCameraConditionBlock& block) {
    block.crossLine[0] = form_->ivaCrossDetection1Check->isChecked() ? 1 : 0;
    block.crossLine[1] = form_->ivaCrossDetection2Check->isChecked() ? 1 : 0;
    block.tampering = form_->ivaTamperingCheck->isChecked() ? 1 : 0;
    block.missingObject = form_->ivaMissingObjectCheck->isChecked() ? 1 : 0;
    block.suspiciousObject = form_->ivaSuspiciousObjectCheck->isChecked() ? 1 : 0;
}

void UiAlarmConditionIvaDialog::refuseDuration() {
    const QString text = ivaRangeText(UiGlobalHolder::getInstance()->getErrorText(kIvaRangeErrorCode),
                                      kLowestDuration, kHighestDuration);
    showMessageBox(tr("Caution"), text, MessageBoxWarning, this);
}

void UiAlarmConditionIvaDialog::retranslate() {
    titleBar->setTitle(tr("IVA Settings"));
    form_->retranslateUi(contentWidget);
}
