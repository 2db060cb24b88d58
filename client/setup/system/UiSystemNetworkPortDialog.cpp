/*
 * Edits the port number inside the base dialog's content widget: resetUIFromSDK fills the field
 * from the setting block, and writeControls puts the field's number into the block it is given.
 */
#include "setup/system/UiSystemNetworkPortDialog.h"

#include <QEvent>
#include <QIntValidator>
#include <QtDebug>

#include "ui_UiSystemNetworkPortDialog.h"

UiSystemNetworkPortDialog::UiSystemNetworkPortDialog(QWidget* parent)
    : UiNetworkAdvancedDialog(parent, QStringLiteral("Port Setting")), form_(new Ui::UiSystemNetworkPortDialog) {
    form_->setupUi(contentWidget);
    // Limits typing to the range of a 16-bit port; an empty field can still reach writeControls.
    form_->lineEdit->setValidator(new QIntValidator(0, 65535, this));
}

UiSystemNetworkPortDialog::~UiSystemNetworkPortDialog() {
    delete form_;
}

void UiSystemNetworkPortDialog::resetUIFromSDK() {
    qDebug("UiSystemNetworkPortDialog::resetUIFromSDK()");
    // Without a block the field keeps its present text.
    if (settingBlock == nullptr) {
        return;
    }
    form_->lineEdit->setText(QString::number(settingBlock->networkPort));
}

void UiSystemNetworkPortDialog::writeControls(NetworkAdvancedBlock& block) {
    qDebug("UiSystemNetworkPortDialog::on_buttonBox_accepted()");
    block.networkPort = numberOf(form_->lineEdit->text());
}

void UiSystemNetworkPortDialog::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        // Must be the same widget that setupUi was given.
        form_->retranslateUi(contentWidget);
    }
    UiNetworkAdvancedDialog::changeEvent(event);
}
