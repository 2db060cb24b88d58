/*
 * Carries one dialog's controls to the recorder and back through a shared settings block. accept
 * and reject settle the block first, and only then let the base class close the window; derived
 * classes supply the two copying steps, writeControls and resetUIFromSDK.
 */
#include "setup/system/UiNetworkAdvancedDialog.h"

#include <QLineEdit>

#include "core/CurrentSetupDevice.h"
#include "interface/setup/common/IfSystemNetwork.h"
#include "setup/CautionUnlessApplied.h"
#include "setup/MainWindowCentring.h"

UiNetworkAdvancedDialog::UiNetworkAdvancedDialog(QWidget* parent, const QString& title)
    : UiSetupBaseDialog(parent, title) {}

void UiNetworkAdvancedDialog::setSettingTarget(IfSystemNetwork* target) {
    network = target;
}

void UiNetworkAdvancedDialog::setSettingBlock(NetworkAdvancedBlock* block) {
    settingBlock = block;
}

bool UiNetworkAdvancedDialog::on_buttonBox_accepted() {
    // With no target or block there is nothing to send, and true still lets OK close the dialog.
    if (network == nullptr || settingBlock == nullptr) {
        return true;
    }
    writeControls(*settingBlock);
    if (!cautionUnlessApplied(network->setNetworkAdvanced(currentSetupDevice()), this)) {
        return false;
    }
    // The read must come before the refill, or the controls would show the values just sent.
    network->getNetworkAdvanced(currentSetupDevice());
    resetUIFromSDK();
    return true;
}

void UiNetworkAdvancedDialog::on_buttonBox_rejected() {
    resetUIFromSDK();
}

void UiNetworkAdvancedDialog::accept() {
    if (on_buttonBox_accepted()) {
        UiSetupBaseDialog::accept();
    }
}

void UiNetworkAdvancedDialog::reject() {
    on_buttonBox_rejected();
    UiSetupBaseDialog::reject();
}

void UiNetworkAdvancedDialog::showEvent(QShowEvent* event) {
    MainWindowCentring::centreOnMainWindow(this);
    UiSetupBaseDialog::showEvent(event);
}

int32_t UiNetworkAdvancedDialog::numberOf(const QString& text) {
    bool read = false;
    // Empty text, "12a" and a number too large for int all fail here and give 0.
    const int value = text.toInt(&read, 10);
    return read ? value : 0;
}

void UiNetworkAdvancedDialog::openEdit(QLineEdit* edit, bool open) {
    edit->setEnabled(open);
    edit->setReadOnly(!open);
}
