/*
 * Presents the outcome of a job and reports a bad one when the operator closes it. Callers set the
 * type first and the result second, because setResult() rebuilds title and notice from the type;
 * clearNotice() comes after both. The code kept by setResult() is used again in accept(), where it
 * decides with the type whether upgradeFail() is emitted.
 */
#include "setup/user/UiUpgradeWarningDialog.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QEvent>

#include <algorithm>
#include <array>

#include "interface/shell/UiGlobalHolder.h"
#include "setup/MainWindowCentring.h"
#include "setup/UiDialogTitleBar.h"
#include "ui_UiUpgradeWarningDialog.h"
#include "widgets/DialogButtonIds.h"

namespace {

// Codes whose result reads "Complete!" when the table has no text for them.
constexpr std::array<KyvCode, 6> kCompleteCodes{3000004, 3000006, 3000007, 4120012, 4120016, 4120019};
// Codes after which closing the result tells nothing.
constexpr std::array<KyvCode, 4> kSucceededCodes{4120016, 3000006, 3000007, 3000004};

} // namespace

UiUpgradeWarningDialog::UiUpgradeWarningDialog(QWidget* parent)
    : UiSetupBaseDialog(parent, tr("Upgrade")), form_(new Ui::UiUpgradeWarningDialog) {
    form_->setupUi(contentWidget);
    setSoftKeyboardButtonHidden(true);
    buttonGroup->button(kCancelId)->hide();
}

UiUpgradeWarningDialog::~UiUpgradeWarningDialog() {
    delete form_;
}

void UiUpgradeWarningDialog::setUpgradeType(int type) {
    upgradeType_ = type;
}

void UiUpgradeWarningDialog::resetTexts() {
    // Cleared up front, so an export or an idle type ends without a notice; an idle type also
    // keeps the title of the job before.
    form_->label_2->clear();
    const QString notice = tr("System will be restart and Setup will be close!!");
    switch (upgradeType_) {
    case kUpgradeFirmware:
    case kUpgradeIpCamImage:
        titleBar->setTitle(tr("Upgrade"));
        form_->label_2->setText(notice);
        break;
    case kImportConfiguration:
        titleBar->setTitle(tr("Import"));
        form_->label_2->setText(notice);
        break;
    case kExportConfiguration:
        titleBar->setTitle(tr("Export"));
        break;
    default:
        break;
    }
}

void UiUpgradeWarningDialog::setResult(const QString& /*text*/, KyvCode code) {
    resetTexts();
    resultCode_ = code;
    resultText_ = UiGlobalHolder::getInstance()->getErrorText(code);
    form_->label->setText(resultText_);
    // Only a code without a text in the table gets here: 4120012 then reads "Complete!", 3000005
    // reads "Fail!". resultText_ stays empty in that case, while resultText() returns what the
    // label shows.
    if (resultText_.isEmpty()) {
        const bool complete =
            std::find(kCompleteCodes.begin(), kCompleteCodes.end(), code) != kCompleteCodes.end();
        form_->label->setText(complete ? QStringLiteral("Complete!") : QStringLiteral("Fail!"));
    }
}

void UiUpgradeWarningDialog::clearNotice() {
    form_->label_2->clear();
}

QString UiUpgradeWarningDialog::resultText() const {
    return form_->label->text();
}

QString UiUpgradeWarningDialog::noticeText() const {
    return form_->label_2->text();
}

bool UiUpgradeWarningDialog::isSuccessOfJob() const {
    // Judges the code of the latest setResult(), or KYVCODE_S_OKAY if there has been none.
    return std::find(kSucceededCodes.begin(), kSucceededCodes.end(), resultCode_) != kSucceededCodes.end();
}

// An import's own success code is none of the success codes: closing its result always tells.
void UiUpgradeWarningDialog::accept() {
    // An export is left out, so closing its result emits nothing even after a failure.
    const bool toldJob = upgradeType_ == kUpgradeFirmware || upgradeType_ == kUpgradeIpCamImage ||
                         upgradeType_ == kImportConfiguration;
    if (toldJob && !isSuccessOfJob()) {
        // Emitted before the dialog closes, so a directly connected slot runs while it is still
        // open.
        emit upgradeFail();
    }
    QDialog::accept();
}

void UiUpgradeWarningDialog::showEvent(QShowEvent* event) {
    MainWindowCentring::centreOnMainWindow(this);
    if (resetOnShow_) {
        // Renews title and notice only; the result line keeps its text.
        resetTexts();
        resetOnShow_ = false;
    }
    UiSetupBaseDialog::showEvent(event);
}

void UiUpgradeWarningDialog::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        form_->retranslateUi(contentWidget);
    }
    UiSetupBaseDialog::changeEvent(event);
}
