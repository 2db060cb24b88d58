/*
 * Assembles the common frame of a setup dialog in its constructor: the window is placed under the
 * main window, styled, filled from top to bottom and then subscribed to the connection manager.
 * buildLayout leaves contentWidget empty, and buildButtonRow ties OK and Cancel to accept and
 * reject, and Apply to a virtual that does nothing until it is overridden. A disconnect notice
 * arrives through the event loop in onDeviceDisconnected, which asks the manager for the
 * recorder's present state before it closes the dialog.
 */
#include "setup/UiSetupBaseDialog.h"

#include "core/CurrentSetupDevice.h"
#include "core/DVRConnectManager.h"
#include "interface/shell/UiGlobalHolder.h"
#include "setup/SetupDialogStyleSheet.h"
#include "setup/UiDialogTitleBar.h"
#include "widgets/DialogButtonIds.h"

#include <QButtonGroup>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QMainWindow>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace {

constexpr int kApplyId = 2;

} // namespace

UiSetupBaseDialog::UiSetupBaseDialog(QWidget* parent, QString title) : QDialog(parent) {
    // The main window replaces the parent passed in. setParent also drops the window type, so the
    // flags must be set after it; otherwise the dialog would be embedded as a child widget.
    setParent(UiGlobalHolder::getInstance()->getMainWindow());
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    setWindowModality(Qt::ApplicationModal);
    setObjectName("setupBaseDialog");
    setStyleSheet(setupDialogStyleSheet());
    buildLayout(title);
    connectToConnectionManager();
}

void UiSetupBaseDialog::buildLayout(const QString& title) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    titleBar = new UiDialogTitleBar(this, title);
    outer->addWidget(titleBar);

    auto* inner = new QVBoxLayout();
    inner->setContentsMargins(15, 5, 15, 10);
    inner->setSpacing(10);
    outer->addLayout(inner);

    auto* groupBox = new QGroupBox(this);
    auto* groupLayout = new QVBoxLayout(groupBox);
    groupLayout->setContentsMargins(0, 0, 0, 0);
    contentWidget = new QWidget(groupBox);
    groupLayout->addWidget(contentWidget);
    inner->addWidget(groupBox);

    auto* row = new QHBoxLayout();
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(5);
    inner->addLayout(row);
    buildButtonRow(row);
}

void UiSetupBaseDialog::buildButtonRow(QBoxLayout* row) {
    row->addItem(new QSpacerItem(20, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    softKeyboardButton = new QPushButton(this);
    softKeyboardButton->setIcon(QIcon("./images/SoftKeyboard/soft-keyboard.png"));
    // A click must not take the focus from the field that is being typed into.
    softKeyboardButton->setFocusPolicy(Qt::NoFocus);
    row->addWidget(softKeyboardButton);

    buttonGroup = new QButtonGroup(this);
    const char* const texts[] = {QT_TR_NOOP("OK"), QT_TR_NOOP("Cancel"), QT_TR_NOOP("Apply")};
    // The id doubles as the index into texts, so both must keep the same order: kApplyId, 2, takes
    // "Apply".
    for (int id = kOkId; id <= kApplyId; ++id) {
        auto* button = new QPushButton(tr(texts[id]), this);
        buttonGroup->addButton(button, id);
        row->addWidget(button);
    }
    // It stays in the group, so a derived dialog can show it through buttonGroup.
    buttonGroup->button(kApplyId)->hide();

    connect(buttonGroup->button(kOkId), &QAbstractButton::clicked, this, &QDialog::accept);
    connect(buttonGroup->button(kCancelId), &QAbstractButton::clicked, this, &QDialog::reject);
    connect(buttonGroup->button(kApplyId), &QAbstractButton::clicked, this, &UiSetupBaseDialog::apply);
    // The main window's class lives above this library; its slot is reached by name.
    QMainWindow* mainWindow = UiGlobalHolder::getInstance()->getMainWindow();
    if (mainWindow != nullptr) {
        connect(softKeyboardButton, SIGNAL(clicked()), mainWindow, SLOT(vKeyboard()));
    }
}

void UiSetupBaseDialog::connectToConnectionManager() {
    DVRConnectManager* manager = DVRConnectManager::getInstance(true);
    if (manager == nullptr) {
        return;
    }
    DVRConnectManager::returnInstance();
    connect(manager, &DVRConnectManager::deviceDisconnecting, this, &UiSetupBaseDialog::onDeviceDisconnected,
            Qt::QueuedConnection);
}

void UiSetupBaseDialog::setSoftKeyboardButtonHidden(bool hidden) {
    softKeyboardButton->setHidden(hidden);
}

void UiSetupBaseDialog::apply() {}

void UiSetupBaseDialog::onDeviceDisconnected(QUuid device) {
    DVRConnectManager* manager = DVRConnectManager::getInstance(true);
    if (manager == nullptr) {
        return;
    }
    DVRConnectManager::returnInstance();
    // The state is read afresh: a recorder that is connected again by now leaves the dialog open,
    // as does the loss of a recorder other than the current one.
    const DvrConnectionInfo info = manager->getDvrConnectionInfoByUUID(device);
    // The call is queued: the manager may have finished the disconnect before it runs.
    if (device == currentSetupDevice() && (info.isDisconnecting || !info.connected)) {
        // Ends the dialog the way Cancel does, so a caller of exec gets Rejected.
        reject();
    }
}

// The empty override keeps QDialog::showEvent from running, and with it Qt's automatic placement
// of the dialog over its parent.
void UiSetupBaseDialog::showEvent(QShowEvent* /*event*/) {}

// Texts fetched with tr() while building do not follow a language switch by themselves, so they
// are set again here.
void UiSetupBaseDialog::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        buttonGroup->button(kOkId)->setText(tr("OK"));
        buttonGroup->button(kCancelId)->setText(tr("Cancel"));
    }
    QWidget::changeEvent(event);
}
