/*
 * Shows one relay output of an IP camera at a time and keeps the edits of the others in the
 * setting record. The inherited form does the loading and sending; the small overrides here tell
 * it which block, calls, count and label belong to relays. Choosing another relay stores the one
 * being left before the next is shown, and Apply runs that same handler so that the shown entry is
 * in the record before it is sent.
 */
#include "setup/camera/UiCameraRelayForm.h"

#include <QEvent>
#include <QSignalBlocker>

#include "interface/setup/camera/IfCameraIpCamBaseCapability.h"
#include "interface/setup/common/IfCameraSetting.h"
#include "ui_UiCameraRelayForm.h"

UiCameraRelayForm::UiCameraRelayForm(QWidget* parent)
    : UiCameraIoPointForm(parent), form_(new Ui::UiCameraRelayForm) {
    form_->setupUi(this);
    connectKeyboardButton(form_->keyboardButton);
    connectApplyButtons(form_->applyButton, form_->cancelButton);
    bindEditors({form_->relayCombo, form_->relayNameEdit, form_->contentDescriptionEdit,
                 form_->contentCameraEdit, form_->contentProtocolEdit, form_->contentModelEdit});
    connect(form_->relayEnableCheck, &QCheckBox::clicked, this, &UiCameraRelayForm::onContentModified);
    // The relays are switched elsewhere; the flag travels back as read.
    form_->testGroup->hide();
    form_->relayEnableCheck->hide();
}

UiCameraRelayForm::~UiCameraRelayForm() {
    // This frees only the generated Ui object; the widgets are children of the tab and go with it.
    delete form_;
}

CameraIoList* UiCameraRelayForm::ioBlock() const {
    // The block lies inside cameraRecord, so a change made through this pointer changes the record
    // that sendBlock passes on.
    return cameraRecord != nullptr ? &cameraRecord->ip.relays : nullptr;
}

bool UiCameraRelayForm::readBlock() {
    return cameraSetting->getIpCamRelays(cameraRecord);
}

int UiCameraRelayForm::sendBlock() {
    return cameraSetting->setIpCamRelays(cameraRecord);
}

int UiCameraRelayForm::capabilityCount() {
    return capability != nullptr ? capability->getRelayNumber() : 0;
}

QString UiCameraRelayForm::entryWord() const {
    return tr("Relay");
}

void UiCameraRelayForm::refresh() {
    refreshPoints();
}

void UiCameraRelayForm::on_relayCombo_currentIndexChanged(int index) {
    if (index == -1) {
        return;
    }
    CameraIoList* block = ioBlock();
    if (block != nullptr && currentPoint >= 0 && currentPoint < kMaxPoints) {
        storeShownPoint();
        // The old entry's flag has to be read here, because the check box takes on the new entry's
        // flag below.
        block->points.k38[currentPoint] = form_->relayEnableCheck->isChecked() ? 1 : 0;
    }
    showPoint(index);
    if (block != nullptr && index < kMaxPoints) {
        const QSignalBlocker muted(form_->relayEnableCheck);
        form_->relayEnableCheck->setChecked(block->points.k38[index] != 0);
    }
    form_->testButton->setText(tr("Test"));
    form_->testHighLabel->hide();
    form_->testLowLabel->hide();
    form_->testFrame->setStyleSheet(
        QStringLiteral(".QFrame{ border: 1px solid rgb(124, 124, 124);background-color: white; }"));
    // setChecked emits no clicked signal, so the handler is called directly to bring the groups in
    // line with the flag.
    on_relayEnableCheck_clicked(form_->relayEnableCheck->isChecked());
}

void UiCameraRelayForm::on_relayEnableCheck_clicked(bool checked) {
    form_->contentGroup->setEnabled(checked);
    form_->testGroup->setEnabled(checked);
}

void UiCameraRelayForm::on_contentDescriptionEdit_textChanged() {
    limitDescription();
}

void UiCameraRelayForm::onApplyButtonClicked() {
    // Selecting the shown entry again stores its fields; an index of -1 returns at once and stores
    // nothing.
    on_relayCombo_currentIndexChanged(currentPoint);
    sendPoints();
}

void UiCameraRelayForm::onCancelButtonClicked() {
    refresh();
    setModified(false);
}

void UiCameraRelayForm::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        form_->retranslateUi(this);
        retranslateEntries();
    }
    QWidget::changeEvent(event);
}
