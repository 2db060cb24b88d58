/*
 * Supplies the sensor specifics of the shared point form and runs the live test of the shown
 * sensor. The base class edits the names and descriptions and reaches the record block, the read
 * and send requests and the capability count through the small overrides here. The test is a loop
 * of single shots: each pass that finds the testing flag set shows its answer and arms testTimer
 * for the next one. Choosing a sensor or leaving the tab goes through stopTest, which ends that
 * loop.
 */
#include "setup/camera/UiCameraSensorForm.h"

#include <QEvent>

#include "interface/setup/alarm/IfCameraSensor.h"
#include "interface/setup/camera/IfCameraIpCamBaseCapability.h"
#include "interface/setup/common/IfCameraSetting.h"
#include "ui_UiCameraSensorForm.h"

namespace {

constexpr int kSensorStatusRead = 1;

QString sensorFrameStyle(const char* colour) {
    return QStringLiteral(".QFrame{ border: 1px solid rgb(124, 124, 124);background-color: %1; }")
        .arg(QLatin1String(colour));
}

} // namespace

UiCameraSensorForm::UiCameraSensorForm(QWidget* parent)
    : UiCameraIoPointForm(parent), form_(new Ui::UiCameraSensorForm),
      cameraSensor(std::make_unique<IfCameraSensor>(true)), sensorStatus(cameraSensor->getData()) {
    form_->setupUi(this);
    connectKeyboardButton(form_->keyboardButton);
    connectApplyButtons(form_->applyButton, form_->cancelButton);
    bindEditors({form_->sensorCombo, form_->sensorNameEdit, form_->contentDescriptionEdit,
                 form_->contentCameraEdit, form_->contentProtocolEdit, form_->contentModelEdit});
    testTimer.setSingleShot(true);
    connect(&testTimer, &QTimer::timeout, this, &UiCameraSensorForm::onTestTimerTimeout);
    showState("white", false, false);
}

UiCameraSensorForm::~UiCameraSensorForm() {
    delete form_;
}

CameraIoList* UiCameraSensorForm::ioBlock() const {
    return cameraRecord != nullptr ? &cameraRecord->ip.sensors : nullptr;
}

bool UiCameraSensorForm::readBlock() {
    return cameraSetting->getIpCamSensors(cameraRecord);
}

int UiCameraSensorForm::sendBlock() {
    return cameraSetting->setIpCamSensors(cameraRecord);
}

int UiCameraSensorForm::capabilityCount() {
    return capability != nullptr ? capability->getSensorNumber() : 0;
}

QString UiCameraSensorForm::entryWord() const {
    return tr("Sensor");
}

void UiCameraSensorForm::refresh() {
    refreshPoints();
}

void UiCameraSensorForm::on_sensorCombo_currentIndexChanged(int index) {
    if (index == -1) {
        return;
    }
    // The test ends first, so the old sensor's state never stands beside the new one; the editors
    // are stored before showPoint replaces their contents.
    stopTest();
    storeShownPoint();
    showPoint(index);
}

void UiCameraSensorForm::on_contentDescriptionEdit_textChanged() {
    limitDescription();
}

void UiCameraSensorForm::onApplyButtonClicked() {
    // Choosing the shown point again stores what the editors hold before the block is sent; it
    // also ends a running test.
    on_sensorCombo_currentIndexChanged(currentPoint);
    sendPoints();
}

void UiCameraSensorForm::onCancelButtonClicked() {
    refresh();
    setModified(false);
}

void UiCameraSensorForm::deactivate() {
    stopTest();
}

void UiCameraSensorForm::on_testButton_clicked() {
    if (testing) {
        stopTest();
        return;
    }
    // Set before the first query, because onTestTimerTimeout shows nothing and arms no timer while
    // the flag is false.
    testing = true;
    showTestButton();
    onTestTimerTimeout();
}

void UiCameraSensorForm::onTestTimerTimeout() {
    testTimer.stop();
    cameraSensor->setSensorNumber(cameraIndex);
    const int result = cameraSensor->getSensorStatus();
    if (!testing) {
        return;
    }
    if (result != kSensorStatusRead || currentPoint < 0 || currentPoint >= kMaxPoints) {
        // Nothing was read: showing "Low" would pass for a state.
        showState("white", false, false);
    } else if (sensorStatus->entries[currentPoint] != 0) {
        showState("red", true, false);
    } else {
        showState("lime", false, true);
    }
    // Armed only after the answer is shown, so the 10 seconds run from there and two queries never
    // overlap.
    testTimer.start(kTestInterval);
}

void UiCameraSensorForm::stopTest() {
    testing = false;
    showTestButton();
    testTimer.stop();
    showState("white", false, false);
}

void UiCameraSensorForm::showState(const char* colour, bool high, bool low) {
    form_->testHighLabel->setVisible(high);
    form_->testLowLabel->setVisible(low);
    form_->testFrame->setStyleSheet(sensorFrameStyle(colour));
}

void UiCameraSensorForm::showTestButton() {
    form_->testButton->setText(testing ? tr("Stop") : tr("Test"));
}

void UiCameraSensorForm::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        form_->retranslateUi(this);
        // retranslateUi puts back the text from the form design, so a running test needs its
        // "Stop" label set again.
        showTestButton();
        retranslateEntries();
    }
    QWidget::changeEvent(event);
}
