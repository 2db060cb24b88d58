/*
 * Edits a bandwidth limit and its on/off switch, both kept in the settingBlock of the base class.
 * resetUIFromSDK copies that block into the controls, and writeControls copies the controls into
 * the block it is given. The check box opens or closes the edit.
 */
#include "setup/system/UiBandwidthSettingDialog.h"

#include <QEvent>
#include <QIntValidator>
#include <QLayout>

#include "ui_UiBandwidthSettingDialog.h"

UiBandwidthSettingDialog::UiBandwidthSettingDialog(QWidget* parent)
    : UiNetworkAdvancedDialog(parent, QStringLiteral("Bandwidth Limit")), form_(new Ui::UiBandwidthSettingDialog) {
    form_->setupUi(contentWidget);
    form_->allChannelBandwidthLineEdit_2->setValidator(new QIntValidator(this));
    contentWidget->layout()->setSizeConstraint(QLayout::SetFixedSize);
    connect(form_->bandwidthLimitCheckBox, &QCheckBox::clicked, this,
            &UiBandwidthSettingDialog::on_bandwidthLimitCheckBox_clicked);
}

UiBandwidthSettingDialog::~UiBandwidthSettingDialog() {
    delete form_;
}

void UiBandwidthSettingDialog::resetUIFromSDK() {
    if (settingBlock == nullptr) {
        return;
    }
    form_->allChannelBandwidthLineEdit_2->setText(QString::number(settingBlock->bandwidthLimit));
    // Only 1 counts as on: a stored 2 shows as off, and writeControls then writes 0.
    const bool enabled = settingBlock->bandwidthLimitEnabled == 1;
    form_->bandwidthLimitCheckBox->setChecked(enabled);
    // setChecked emits no clicked signal, so the slot does not run and the edit must be set here.
    openEdit(form_->allChannelBandwidthLineEdit_2, enabled);
}

void UiBandwidthSettingDialog::writeControls(NetworkAdvancedBlock& block) {
    // The limit is written even while the box is off, so the typed number is kept.
    block.bandwidthLimit = numberOf(form_->allChannelBandwidthLineEdit_2->text());
    block.bandwidthLimitEnabled = form_->bandwidthLimitCheckBox->isChecked() ? 1 : 0;
}

void UiBandwidthSettingDialog::on_bandwidthLimitCheckBox_clicked(bool checked) {
    openEdit(form_->allChannelBandwidthLineEdit_2, checked);
}

void UiBandwidthSettingDialog::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        form_->retranslateUi(contentWidget);
    }
    UiNetworkAdvancedDialog::changeEvent(event);
}
