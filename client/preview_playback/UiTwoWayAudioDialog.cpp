/*
 * Shows the state of a talk as text and passes on the operator's wish to end it. setRecorder has
 * to come before the button is used, since the cancel signal carries the stored recorder id.
 */
#include "preview_playback/UiTwoWayAudioDialog.h"

#include "interface/preview_playback/IfTwoWayAudioThread.h"
#include "interface/shell/UiGlobalHolder.h"
#include "ui_UiTwoWayAudioDialog.h"

UiTwoWayAudioDialog::UiTwoWayAudioDialog(QWidget* parent)
    : QFrame(parent), ui_(std::make_unique<Ui::UiTwoWayAudioDialog>()) {
    ui_->setupUi(this);
}

// Defaulted here because deleting the form needs its complete type, which the generated header
// provides.
UiTwoWayAudioDialog::~UiTwoWayAudioDialog() = default;

void UiTwoWayAudioDialog::setRecorder(const QUuid& recorder, uint value) {
    recorder_ = recorder;
    value_ = value;
}

QString UiTwoWayAudioDialog::statusText() const { return ui_->label->text(); }

// Three codes have texts of their own; any other is looked up as an error code.
void UiTwoWayAudioDialog::setCurrentStatus(int code) {
    switch (code) {
    case IfTwoWayAudioThread::kTalking:
        ui_->label->setText(tr("Communication successful."));
        break;
    case IfTwoWayAudioThread::kNoMicrophone:
        ui_->label->setText(tr("Please insert microphone and speaker."));
        break;
    case kRecorderBusy:
        ui_->label->setText(tr("NVR is busy on other communication."));
        break;
    default:
        ui_->label->setText(UiGlobalHolder::getInstance()->getErrorText(code));
        break;
    }
    // The form's size holds one short line; the window grows to a longer text's wrapped lines.
    window()->adjustSize();
}

void UiTwoWayAudioDialog::on_pushButton_clicked() { emit cancelTwoWayAudio(recorder_); }
