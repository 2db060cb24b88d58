/*
 * Shows model_ in a table and offers one button, which hides the dialog and leaves the model as it
 * is for the next showing. Once setDiskListRecord has bound a disk list, refreshSmart fits rows
 * and columns to the cell contents. Before that it returns at once, as it does when the
 * constructor calls it.
 */
#include "setup/system/UiHddSmartDialog.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QEvent>

#include "ui_UiHddSmartDialog.h"

UiHddSmartDialog::UiHddSmartDialog(QWidget* parent)
    : UiSetupBaseDialog(parent, QStringLiteral("Hard S.M.A.R.T.")), form_(new Ui::UiHddSmartDialog) {
    form_->setupUi(contentWidget);
    setSoftKeyboardButtonHidden(true);
    // The buttons of the base class all go, which leaves the form's own pushButton.
    for (QAbstractButton* button : buttonGroup->buttons()) {
        button->hide();
    }
    connect(form_->pushButton, &QPushButton::clicked, this, &UiHddSmartDialog::on_pushButton_clicked);
    form_->tableView->setModel(&model_);
    refreshSmart();
}

UiHddSmartDialog::~UiHddSmartDialog() {
    delete form_;
}

void UiHddSmartDialog::setDiskListRecord(StorageRecord* record) {
    diskListRecord_ = record;
}

void UiHddSmartDialog::setStorageSetting(IfSystemStorageSetting* setting) {
    storageSetting_ = setting;
}

// No attribute is added: a row would be a health report that nothing measured.
void UiHddSmartDialog::refreshSmart() {
    if (diskListRecord_ == nullptr) {
        return;
    }
    form_->tableView->resizeRowsToContents();
    form_->tableView->resizeColumnsToContents();
}

void UiHddSmartDialog::on_pushButton_clicked() {
    hide();
}

void UiHddSmartDialog::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        form_->retranslateUi(contentWidget);
    }
    UiSetupBaseDialog::changeEvent(event);
}
