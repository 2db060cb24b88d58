#include "main/SetupToolBar.h"

#include <QAction>
#include <QCoreApplication>
#include <QDialog>

#include "interface/setup/system/LocalUserList.h"
#include "interface/shell/UiGlobalHolder.h"
#include "setup/system/UiRemoteUserSettingForm.h"
#include "widgets/ShowMessageBox.h"

namespace {

// The dialog edits this entry of the list.
constexpr int kEditedUserIndex = 1;

} // namespace

SetupToolBar::SetupToolBar(QWidget* parent, int monitorIndex)
    : UiToolBar(parent), monitorIndex_(monitorIndex), remoteUserAction_(new QAction(this)) {
    setObjectName(QStringLiteral("setupToolBar"));
    setToolButtonStyle(Qt::ToolButtonTextOnly);
    setMovable(false);
    remoteUserAction_->setObjectName(QStringLiteral("remoteUserAction"));
    addAction(remoteUserAction_);
    retranslate();
    connect(remoteUserAction_, &QAction::triggered, this, &SetupToolBar::remoteUserAction_triggered);
    connect(this, &UiToolBar::sendChangeLanguage, this, &SetupToolBar::retranslate);
}

// The action reads as the title of the dialog it opens.
void SetupToolBar::retranslate() {
    remoteUserAction_->setText(QCoreApplication::translate("UiRemoteUserSettingForm", "User Management"));
}

// The operator's input must not be lost silently: a failed save is shown.
void SetupToolBar::remoteUserAction_triggered() {
    UiRemoteUserSettingForm dialog(nullptr, kEditedUserIndex);
    dialog.setModal(true);
    if (dialog.exec() != QDialog::Accepted) {
        return;
    }
    LocalUserRecord record{};
    dialog.getUserRecord(record);
    UiGlobalHolder* holder = UiGlobalHolder::getInstance();
    const int code = holder->getLocalUserList()->replaceUser(kEditedUserIndex, record);
    if (code == LocalUserList::kSaveFailed) {
        showMessageBox(tr("Warning"), holder->getErrorText(code), MessageBoxWarning, nullptr);
    }
}
