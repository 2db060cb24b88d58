/*
 * Carries the UPnP switch and port between two controls and the settings block that the base class
 * holds. resetUIFromSDK() loads the controls from that block, and writeControls() puts their state
 * into the block it is given. The port field is opened or closed for editing along with the check
 * box.
 */
#include "setup/system/UiUpnpDialog.h"

#include <QEvent>
#include <QIntValidator>

#include "ui_UiUpnpDialog.h"

UiUpnpDialog::UiUpnpDialog(QWidget* parent)
    : UiNetworkAdvancedDialog(parent, QStringLiteral("UPnP")), form_(new Ui::UiUpnpDialog) {
    form_->setupUi(contentWidget);
    form_->portLineEdit_2->setValidator(new QIntValidator(0, 65535, this));
    // setupUi() works on contentWidget, so Qt's connection by slot name does not reach this class.
    connect(form_->enableCheckBox, &QCheckBox::clicked, this, &UiUpnpDialog::on_enableCheckBox_clicked);
}

UiUpnpDialog::~UiUpnpDialog() {
    delete form_;
}

void UiUpnpDialog::resetUIFromSDK() {
    if (settingBlock == nullptr) {
        return;
    }
    form_->portLineEdit_2->setText(QString::number(settingBlock->upnpPort));
    const bool enabled = settingBlock->upnpEnabled == 1;
    form_->enableCheckBox->setChecked(enabled);
    // setChecked() does not emit clicked, so the field has to follow the box here.
    openEdit(form_->portLineEdit_2, enabled);
}

void UiUpnpDialog::writeControls(NetworkAdvancedBlock& block) {
    block.upnpPort = numberOf(form_->portLineEdit_2->text());
    block.upnpEnabled = form_->enableCheckBox->isChecked() ? 1 : 0;
}

void UiUpnpDialog::on_enableCheckBox_clicked(bool checked) {
    openEdit(form_->portLineEdit_2, checked);
}

void UiUpnpDialog::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        form_->retranslateUi(contentWidget);
    }
    UiNetworkAdvancedDialog::changeEvent(event);
}
