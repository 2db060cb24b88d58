#include "setup/user/UiSavetideForm.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QScreen>

#include <algorithm>

#include "core/IPCServer.h"
#include "core/LocalChannelCommands.h"
#include "ui_UiSavetideForm.h"

UiSavetideForm::UiSavetideForm() : form_(new Ui::UiSavetideForm) {
    form_->setupUi(this);
    // The week fills the grid's width and height: every hour of every day in sight, without scrolling.
    form_->tableWidget_4->horizontalHeader()->setMinimumSectionSize(1);
    form_->tableWidget_4->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    form_->tableWidget_4->verticalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    form_->holidayTableView->setModel(&holidays_);
    form_->holidayTableView->hide();
    form_->tableWidget->hide();
}

UiSavetideForm::~UiSavetideForm() {
    // The model is a member and dies before the view, which the base class deletes.
    form_->holidayTableView->setModel(nullptr);
    delete form_;
}

void UiSavetideForm::on_pushButton_clicked() {
    QString screen = QString::number(std::max<qsizetype>(0, QGuiApplication::screens().indexOf(window()->screen())));
    sendCmdToIPC(IPCServer::RouteToKind2, kShowSavetideCommand, screen);
}
