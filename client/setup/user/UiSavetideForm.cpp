#include "setup/user/UiSavetideForm.h"

#include "ui_UiSavetideForm.h"

UiSavetideForm::UiSavetideForm() : form_(new Ui::UiSavetideForm) {
    form_->setupUi(this);
    form_->holidayTableView->setModel(&holidays_);
    form_->holidayTableView->hide();
    form_->tableWidget->hide();
}

UiSavetideForm::~UiSavetideForm() {
    // The model is a member and dies before the view, which the base class deletes.
    form_->holidayTableView->setModel(nullptr);
    delete form_;
}

void UiSavetideForm::on_pushButton_clicked() {}
