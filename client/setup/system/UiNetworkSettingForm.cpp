/*
 * Presents one network record through two interface forms, a shared server name edit and four
 * advanced dialogs. The forms and dialogs keep pointers into the record that network_ provides, so
 * a read refills that one place and resetUIFromSDK then shows it. A tab change goes through
 * settleChanges, and currentTab_ moves on only once the tab being left is settled; until then it
 * names the form that apply and the return path use. The name edit is linked to one interface form
 * at a time, which decides whose modified flag a new name raises.
 */
#include "setup/system/UiNetworkSettingForm.h"

#include <QEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QVBoxLayout>

#include "core/CurrentSetupDevice.h"
#include "core/FixedTextField.h"
#include "setup/AskApplyModifiedConfiguration.h"
#include "setup/ReattachSoftKeyboard.h"
#include "setup/system/LineEditTextFit.h"
#include "setup/system/SystemCapabilityPath.h"
#include "setup/system/UINetworkIpSettingForm.h"
#include "ui_UiNetworkSettingForm.h"

namespace {

constexpr int kNetworkPageFirstTab = 0;
constexpr int kNetworkPageSecondTab = 1;
constexpr int kNetworkPageNameLength = 32;

} // namespace

UiNetworkSettingForm::UiNetworkSettingForm()
    : form_(new Ui::UiNetworkSettingForm), transmittingDialog_(new UiTransmittingCamerasDialog(nullptr)),
      upnpDialog_(new UiUpnpDialog(nullptr)), bandwidthDialog_(new UiBandwidthSettingDialog(nullptr)),
      portDialog_(new UiSystemNetworkPortDialog(nullptr)) {
    form_->setupUi(this);
    addInterfaceForm(firstForm_ = new UINetworkIpSettingForm(form_->tab_network1), form_->tab_network1,
                     kNetworkPageFirstTab);
    addInterfaceForm(secondForm_ = new UINetworkIpSettingForm(form_->tab_network2), form_->tab_network2,
                     kNetworkPageSecondTab);
    form_->backToRootPushButton->hide();
    // Appended behind the interface tabs, so its index is one that interfaceForm answers with
    // null.
    form_->ipSettingTabWidget->addTab(form_->widget, tr("Advanced"));
    bindSettingRecords();
    cameraList_ = cameraSetting_.getRecord();
    form_->serverNameLineEdit->setMaxLength(kNetworkPageNameLength);
    // Matches the initial currentTab_ of 0; later links follow the tab changes.
    wireServerName(kNetworkPageFirstTab);
}

// The forms and the tab widget go first, while the page can still take their signals.
UiNetworkSettingForm::~UiNetworkSettingForm() {
    // The tab widget outlives this body as a child of the page and may signal a tab change while
    // its pages go. That slot uses form_ and the interface forms, which are deleted below.
    disconnect(form_->ipSettingTabWidget, nullptr, this, nullptr);
    delete firstForm_;
    delete secondForm_;
    delete form_;
    // A QPointer becomes null when its dialog is destroyed elsewhere, and deleting null does
    // nothing, so no dialog is deleted twice.
    delete transmittingDialog_;
    delete upnpDialog_;
    delete bandwidthDialog_;
    delete portDialog_;
}

void UiNetworkSettingForm::addInterfaceForm(UINetworkIpSettingForm* interfaceForm, QWidget* tab, int index) {
    auto* layout = new QVBoxLayout(tab);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    interfaceForm->setServerNameLineEdit(form_->serverNameLineEdit);
    interfaceForm->setInterfaceIndex(index);
    // A request from either form reads the record anew and refills both forms, not just the
    // sender.
    connect(interfaceForm, &UINetworkIpSettingForm::updateInformationSignal, this,
            &UiNetworkSettingForm::updateInformation);
    layout->addWidget(interfaceForm);
}

// The addresses handed out here are not renewed by updateInformation, so record_ has to stay the
// same object for as long as the forms and dialogs use it.
void UiNetworkSettingForm::bindSettingRecords() {
    network_.initDataStructure();
    record_ = network_.getRecord();
    for (int index : {kNetworkPageFirstTab, kNetworkPageSecondTab}) {
        UINetworkIpSettingForm* target = interfaceForm(index);
        target->setNetworkSetting(&network_);
        target->setInterfaceRecord(&record_->interfaces[index]);
        target->setPppoeRecord(&record_->interfaces[index].pppoe);
    }
    for (UiNetworkAdvancedDialog* dialog : std::initializer_list<UiNetworkAdvancedDialog*>{
             transmittingDialog_, upnpDialog_, bandwidthDialog_, portDialog_}) {
        dialog->setSettingTarget(&network_);
        dialog->setSettingBlock(&record_->advanced);
    }
}

UINetworkIpSettingForm* UiNetworkSettingForm::interfaceForm(int tab) const {
    if (tab == kNetworkPageFirstTab) {
        return firstForm_;
    }
    return tab == kNetworkPageSecondTab ? secondForm_ : nullptr;
}

bool UiNetworkSettingForm::isModified() {
    return firstForm_->isModified() || secondForm_->isModified() || modified_;
}

void UiNetworkSettingForm::setModified(bool modified) {
    modified_ = modified;
}

void UiNetworkSettingForm::apply() {
    if (UINetworkIpSettingForm* current = interfaceForm(currentTab_); current != nullptr) {
        current->onapplyPushButtonclicked();
    }
}

// The tab change comes first because it asks about edits on the tab being left while they still
// exist; the read that follows replaces what the controls show.
void UiNetworkSettingForm::refreshSetting() {
    form_->ipSettingTabWidget->setCurrentIndex(kNetworkPageFirstTab);
    updateInformation();
}

void UiNetworkSettingForm::setCurrentTab(int index) {
    form_->ipSettingTabWidget->setCurrentIndex(index);
}

void UiNetworkSettingForm::updateInformation() {
    if (record_ == nullptr) {
        return;
    }
    network_.initDataStructure();
    network_.getNetwork(currentSetupDevice());
    resetUIFromSDK();
}

void UiNetworkSettingForm::resetUIFromSDK() {
    form_->serverNameLineEdit->setText(FixedTextField::read(record_->serverName));
    const QString capabilityPath = currentSystemCapabilityPath();
    for (UINetworkIpSettingForm* target : {firstForm_, secondForm_}) {
        target->setCapabilityFilePath(capabilityPath);
        target->resetUIFromSDK();
    }
    // Setting the name above signals the linked interface form, which takes it for an edit. The
    // flags are therefore cleared last, or a fresh read would look modified.
    firstForm_->setModified(false);
    secondForm_->setModified(false);
    setModified(false);
}

void UiNetworkSettingForm::wireServerName(int tab) {
    // The old link goes even when the new tab has no form, so a name typed then marks no
    // interface. Disconnecting an empty connection is harmless.
    disconnect(serverNameLink_);
    if (UINetworkIpSettingForm* target = interfaceForm(tab); target != nullptr) {
        serverNameLink_ = connect(form_->serverNameLineEdit, &QLineEdit::textChanged, target,
                                  &UINetworkIpSettingForm::onLineEdittextChanged);
    }
}

void UiNetworkSettingForm::returnToCurrentTab() {
    form_->ipSettingTabWidget->setCurrentIndex(currentTab_);
    wireServerName(currentTab_);
}

// The name edit follows the new tab only once the tab being left is settled: dropping that tab's edits resets
// the name, which would otherwise mark the new tab's interface modified.
void UiNetworkSettingForm::on_ipSettingTabWidget_currentChanged(int index) {
    // Also reached from returnToCurrentTab. Going from tab 0 to 1 and choosing Cancel leaves
    // currentTab_ at 0; setting index 0 again enters here with equal numbers, so the operator is
    // not asked twice.
    if (index == currentTab_) {
        wireServerName(index);
        return;
    }
    wireServerName(currentTab_);
    if (UINetworkIpSettingForm* leaving = interfaceForm(currentTab_); leaving != nullptr) {
        // Invalid addresses end the test before settleChanges, so no offer is made to apply them.
        if (!leaving->isIpInputValid() || !settleChanges(leaving)) {
            returnToCurrentTab();
            return;
        }
    }
    currentTab_ = index;
    wireServerName(index);
}

// An apply the recorder refuses keeps the operator on the tab with the edits.
bool UiNetworkSettingForm::settleChanges(UINetworkIpSettingForm* interfaceForm) {
    if (!interfaceForm->isModified()) {
        return true;
    }
    const int answer = askApplyModifiedConfiguration();
    if (answer == QMessageBox::Yes) {
        interfaceForm->onapplyPushButtonclicked();
        // The apply call hands back no result here; a form that is still modified is the sign that
        // it did not go through.
        return !interfaceForm->isModified();
    }
    if (answer == QMessageBox::No) {
        interfaceForm->oncancelPushButtonclicked();
        return true;
    }
    // Any answer besides Yes and No, such as Cancel, keeps the edits and the tab.
    return false;
}

void UiNetworkSettingForm::on_backToRootPushButton_clicked() {
    if (UINetworkIpSettingForm* current = interfaceForm(currentTab_); current != nullptr) {
        settleChanges(current);
    }
}

void UiNetworkSettingForm::on_serverNameLineEdit_textChanged(const QString& text) {
    fitLineEditToText(form_->serverNameLineEdit, text);
}

void UiNetworkSettingForm::openDialog(UiNetworkAdvancedDialog* dialog) {
    if (dialog == nullptr) {
        return;
    }
    // The dialogs are kept between openings, so each opening starts again from the block and not
    // from what the controls last showed.
    dialog->resetUIFromSDK();
    dialog->setModal(true);
    dialog->show();
    reattachSoftKeyboard();
}

void UiNetworkSettingForm::on_transmittCameraPushButton_2_clicked() {
    // Read before the count is taken, because cameraList_ points to the list of cameraSetting_ and
    // the dialog needs its current capacity.
    cameraSetting_.getCameraList(currentSetupDevice());
    if (transmittingDialog_ != nullptr) {
        transmittingDialog_->setCameraCount(cameraList_->capacity);
    }
    openDialog(transmittingDialog_);
}

void UiNetworkSettingForm::on_upnpPushButton_clicked() {
    openDialog(upnpDialog_);
}

void UiNetworkSettingForm::on_bandwidthPushButton_clicked() {
    openDialog(bandwidthDialog_);
}

void UiNetworkSettingForm::on_portPushButton_clicked() {
    openDialog(portDialog_);
}

void UiNetworkSettingForm::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        form_->retranslateUi(this);
    }
    UiFormObject::changeEvent(event);
}
