/*
 * Collects the connection data of one recorder and passes it on as a signal. The page fills or
 * clears the fields first, which also sets row_; on Apply, accept reads that row to choose between
 * an add and a change. The fields are then copied into one of a ring of slots, and the slot is
 * emitted to the connection manager.
 */
#include "setup/NVRInfoDialog.h"

#include <QButtonGroup>
#include <QCoreApplication>
#include <QEvent>
#include <QMainWindow>
#include <QPushButton>

#include "core/DVRConnectManager.h"
#include "interface/shell/UiGlobalHolder.h"
#include "setup/MainWindowCentring.h"
#include "setup/PortValidator.h"
#include "setup/ShowWarningMessage.h"
#include "setup/ToggleSoftKeyboard.h"
#include "ui_NVRInfoDialog.h"

namespace {

constexpr int kApplyButton = 0;
constexpr int kCloseButton = 1;
constexpr int kClearButton = 2;
constexpr int kMaxPort = 65535;

} // namespace

NVRInfoDialog::NVRInfoDialog(QWidget* parent)
    : UiSetupBaseDialog(parent, QStringLiteral("NVR Information")), form_(new Ui::NVRInfoDialog),
      entryId_(QUuid::createUuid()) {
    form_->setupUi(contentWidget);
    form_->serverNameLineEdit->setEnabled(false);
    setSoftKeyboardButtonHidden(false);
    connectToManager();
    QMainWindow* mainWindow = UiGlobalHolder::getInstance()->getMainWindow();
    if (mainWindow != nullptr) {
        // Without this a click would reach the main window's keyboard slot as well as the dialog's
        // own.
        disconnect(softKeyboardButton, SIGNAL(clicked()), mainWindow, SLOT(vKeyboard()));
    }
    connect(softKeyboardButton, &QPushButton::clicked, this, &NVRInfoDialog::vKeyboard);
    relabelButtons();
    buttonGroup->button(kClearButton)->show();
    // The line edit is the validator's parent and deletes it.
    form_->portLineEdit->setValidator(new PortValidator(0, kMaxPort, form_->portLineEdit));
}

NVRInfoDialog::~NVRInfoDialog() {
    delete form_;
}

void NVRInfoDialog::connectToManager() {
    manager_ = DVRConnectManager::getInstance(true);
    if (manager_ == nullptr) {
        return;
    }
    DVRConnectManager::returnInstance();
    // The direct connection runs the manager's slot inside the emit, so an add has been handed
    // over before accept goes on.
    connect(this, &NVRInfoDialog::addDeviceConnectInfo, manager_, &DVRConnectManager::addDeviceConnectInfo,
            Qt::DirectConnection);
    connect(this, &NVRInfoDialog::modifyDeviceConnectInfo, manager_, &DVRConnectManager::modifyDeviceConnectInfo);
}

// The texts keep the language of construction.
void NVRInfoDialog::relabelButtons() {
    buttonGroup->button(kApplyButton)->setText(tr("Apply"));
    buttonGroup->button(kCloseButton)->setText(tr("Close"));
    buttonGroup->button(kClearButton)->setText(tr("Clear"));
}

void NVRInfoDialog::setDvrConnectionInfo(const DvrConnectionInfo& entry, int row) {
    row_ = row;
    entryId_ = entry.dvrId;
    form_->IpLineEdit->setText(entry.ip);
    form_->portLineEdit->setText(QString::number(entry.port));
    form_->UserNameLineEdit->setText(entry.username);
    form_->serverNameLineEdit->setText(entry.servername);
    form_->passwdLineEdit->setText(entry.password);
}

// Row -1 turns the dialog to adding: if a listed entry was being edited, the next Apply adds a
// recorder instead of changing that one.
void NVRInfoDialog::clearDvrConnectionInfo() {
    row_ = -1;
    entryId_ = QUuid::createUuid();
    form_->IpLineEdit->clear();
    form_->portLineEdit->clear();
    form_->UserNameLineEdit->clear();
    form_->serverNameLineEdit->clear();
    form_->passwdLineEdit->clear();
}

// Leaves dvrId alone; accept sets it for a change. An empty port field reads as 0, since toInt
// gives 0 for text that is no number.
void NVRInfoDialog::readDvrConnectionInfo(DvrConnectionInfo* entry) const {
    entry->servername = form_->serverNameLineEdit->text();
    entry->ip = form_->IpLineEdit->text();
    entry->port = form_->portLineEdit->text().toInt();
    entry->username = form_->UserNameLineEdit->text();
    entry->password = form_->passwdLineEdit->text();
}

// The limit is checked while the dialog is still open, so that a refused add keeps what was typed.
void NVRInfoDialog::accept() {
    if (slotIndex_ >= kSlotCount) {
        slotIndex_ = 0;
    }
    const bool adding = row_ == -1;
    if (adding && limitRefusesAdd()) {
        return;
    }
    // Closing only hides the dialog, so the fields can still be read afterwards.
    QDialog::accept();
    DvrConnectionInfo& slot = slots_[static_cast<size_t>(slotIndex_)];
    readDvrConnectionInfo(&slot);
    if (adding) {
        // A change whose id is null closes the dialog without emitting a signal.
        emit addDeviceConnectInfo(slot);
    } else if (!entryId_.isNull()) {
        slot.dvrId = entryId_;
        emit modifyDeviceConnectInfo(slot);
    }
    // Moves on to the next slot and wraps: after 15 comes (15 + 1) % 16 = 0.
    slotIndex_ = (slotIndex_ + 1) % kSlotCount;
}

// With 1023 listed entries an add still passes; with 1024 it is refused with a warning. Without a
// manager there is no list to count, so nothing is refused. Changes skip this check, as they do
// not lengthen the list.
bool NVRInfoDialog::limitRefusesAdd() {
    if (manager_ == nullptr || manager_->getDvrConnectionInfoList().size() < kMaxEntries) {
        return false;
    }
    showWarningMessage(QCoreApplication::translate("QObject", "Exceed the maximum number of connections!"));
    return true;
}

void NVRInfoDialog::apply() {
    clearDvrConnectionInfo();
}

void NVRInfoDialog::vKeyboard() {
    toggleSoftKeyboard();
}

void NVRInfoDialog::showEvent(QShowEvent* event) {
    UiSetupBaseDialog::showEvent(event);
    MainWindowCentring::centreOnMainWindow(this);
    // An empty address suggests a new entry, so typing starts there; otherwise the cursor goes to
    // the user name.
    if (form_->IpLineEdit->text().isEmpty()) {
        form_->IpLineEdit->setFocus();
    } else {
        form_->UserNameLineEdit->setFocus();
    }
}

void NVRInfoDialog::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        form_->retranslateUi(contentWidget);
    }
    QWidget::changeEvent(event);
}
