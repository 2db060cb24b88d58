// The camera setting page's choice of the camera and its capability profile, and its tab changes.
#include "setup/camera/UiCameraSettingForm.h"

#include <QMessageBox>
#include <QScopedValueRollback>

#include <cstring>
#include <memory>

#include "interface/setup/camera/IfCameraIpCamModelList.h"
#include "interface/setup/camera/IpCamModelProfile.h"
#include "setup/AskApplyModifiedConfiguration.h"
#include "setup/camera/UiCameraBaseTabWidget.h"
#include "setup/camera/UiCameraPreviewScene.h"
#include "ui_UiCameraSettingForm.h"

namespace {

// This value shares one int with the IpCamModelProfile kinds, so it must differ from each of them.
// With it, tabAllowed refuses the basic, stream, PTZ, sensor and relay tabs.
constexpr int kNoProfileKind = 4;
constexpr int kOnvifChannelFile = 9;
constexpr int kProtocolModelList = 7;
constexpr int kProtocolModelFile = 8;
constexpr int kNoProtocolChannel = -1;

// The values are page indexes of the tab widget, because tabAllowed compares them with the index
// it is given. Moving a page therefore means moving its name here. Index 0 has no name and falls
// to the default case of tabAllowed.
enum CameraTab {
    BasicTab = 1,
    PreferenceTab,
    ExposureTab,
    StreamTab,
    RoiTab,
    SmartStreamTab,
    PrivacyMaskTab,
    MotionDetectionTab,
    IvaTab,
    SensorTab,
    RelayTab,
    MfzTab,
    PtzTab
};

// A text that fills its whole field has no terminator, so strnlen stops at the width instead of
// reading on into the next member.
QString recordText(const char* field, size_t width) {
    return QString::fromUtf8(field, static_cast<qsizetype>(strnlen(field, width)));
}

} // namespace

void UiCameraSettingForm::setCurrentChild(int cameraId) {
    // Both values are reset before the search, so an unknown camera number leaves index -1 and a
    // null capability. switchTab then ignores tab changes, and tabAllowed falls back to
    // kNoProfileKind.
    currentCameraIndex = -1;
    currentCapability = nullptr;
    cameraSetting.getCameraList();
    for (int index = 0; index < cameraList->capacity; ++index) {
        if (cameraList->records[index].cameraNumber == cameraId) {
            currentCameraIndex = index;
            break;
        }
    }
    if (currentCameraIndex == -1) {
        return;
    }
    CameraSettingRecord& record = cameraList->records[currentCameraIndex];
    // The call gets the list's own record, not a copy, and must come before chooseProfile, which
    // reads the protocol and model names from it.
    cameraSetting.getCameraPrimary(&record);
    chooseProfile(record);
}

// The capability readers are members used again for the next camera. Each branch therefore sets
// path, kind and analogModel together, or values of the previous camera would remain.
void UiCameraSettingForm::chooseProfile(const CameraSettingRecord& record) {
    const QString protocol =
        recordText(record.connection.protocolName, sizeof(record.connection.protocolName));
    const QString model = recordText(record.connection.modelName, sizeof(record.connection.modelName));
    if (protocol.isEmpty()) {
        currentCapability = &standardCapability;
        currentCapability->profileKind = kNoProfileKind;
        currentCapability->setFilePath(QString());
        currentCapability->analogModel = false;
        return;
    }
    if (protocol == QLatin1String("ONVIF")) {
        QString path;
        cameraSetting.getCapabilityFilePath(QUuid(), kOnvifChannelFile, path, QString(), QString(),
                                            record.cameraNumber);
        currentCapability = &onvifCapability;
        currentCapability->profileKind = IpCamModelProfile::kOnvif;
        currentCapability->setFilePath(path);
        currentCapability->analogModel = false;
        return;
    }
    chooseModelProfile(protocol, model);
}

// Two lookups in a fixed order: the protocol's model list yields the profile, and the profile's
// suffix completes the name for the second lookup. A model "M1" with the suffix "_a" would be
// looked up as "M1_a".
void UiCameraSettingForm::chooseModelProfile(const QString& protocol, const QString& model) {
    QString path;
    cameraSetting.getCapabilityFilePath(QUuid(), kProtocolModelList, path, protocol, QString(),
                                        kNoProtocolChannel);
    auto models = std::make_unique<IfCameraIpCamModelList>();
    models->setFilePath(path);
    models->read();
    const IpCamModelProfile profile = IpCamModelProfile::of(*models->getData(), model.toUtf8());
    if (profile.kind == IpCamModelProfile::kAdvanced) {
        currentCapability = &advancedCapability;
    } else {
        currentCapability = &standardCapability;
    }
    cameraSetting.getCapabilityFilePath(QUuid(), kProtocolModelFile, path, protocol, model + profile.suffix,
                                        kNoProtocolChannel);
    currentCapability->setFilePath(path);
    currentCapability->profileKind = profile.kind;
    currentCapability->analogModel = models->isAnalogModel(model);
    if (currentCapability->analogModel) {
        DeviceInformationRecord device{};
        cameraSetting.getDeviceInformation(QUuid(), &device);
        // The record starts zeroed, so a k66t106 that was not filled in counts as empty too. An
        // analog model then loses its profile kind, and with it even the basic tab.
        if (strnlen(device.k66t106, sizeof(device.k66t106)) == 0) {
            currentCapability->profileKind = kNoProfileKind;
        }
    }
}

bool UiCameraSettingForm::tabAllowed(int index) const {
    const int kind = currentCapability != nullptr ? currentCapability->profileKind : kNoProfileKind;
    const bool analog = currentCapability != nullptr && currentCapability->analogModel;
    // An advanced analog model still gets the privacy mask and motion detection tabs, which test
    // only the kind, but loses those that need advancedDigital, such as exposure.
    const bool advancedDigital = kind == IpCamModelProfile::kAdvanced && !analog;
    const bool countsIoPoints = kind != IpCamModelProfile::kOnvif && kind != kNoProfileKind;
    switch (index) {
    case BasicTab:
    case StreamTab:
    case PtzTab:
        return kind != kNoProfileKind;
    case PreferenceTab:
    case ExposureTab:
    case RoiTab:
    case SmartStreamTab:
    case IvaTab:
    case MfzTab:
        return advancedDigital;
    case PrivacyMaskTab:
    case MotionDetectionTab:
        return kind == IpCamModelProfile::kAdvanced;
    case SensorTab:
        // countsIoPoints has to be tested first: it is false when currentCapability is null, which
        // keeps the call on the right from using a null pointer.
        return countsIoPoints && currentCapability->getSensorNumber() >= 1;
    case RelayTab:
        return countsIoPoints && currentCapability->getRelayNumber() >= 1;
    default:
        return true;
    }
}

void UiCameraSettingForm::enableTabs() {
    // Disabling the page in view makes QTabWidget select another one and emit currentChanged. The
    // flag keeps that from running switchTab, and the rollback restores its earlier value at the
    // end.
    QScopedValueRollback<bool> muted(tabChangesMuted, true);
    for (int index = 1; index < kTabCount; ++index) {
        ui->tabWidget->setTabEnabled(index, tabAllowed(index));
    }
}

void UiCameraSettingForm::on_tabWidget_currentChanged(int index) {
    if (tabChangesMuted) {
        return;
    }
    switchTab(index);
}

void UiCameraSettingForm::switchTab(int index) {
    if (currentCameraIndex == -1) {
        return;
    }
    // The tab widget has already moved on when this runs, but currentTabIndex still names the page
    // being left until activateTab changes it.
    const int oldIndex = currentTabIndex;
    UiCameraBaseTabWidget* oldForm = tabForm(oldIndex);
    if (oldForm != nullptr && oldIndex != 0) {
        // A false from leaveTab means that the user stays, or that a nested tab change has already
        // done the work, so nothing more may happen here.
        if (oldForm->isModified() && !leaveTab(oldIndex, index)) {
            return;
        }
        oldForm->deactivate();
    }
    activateTab(index);
}

bool UiCameraSettingForm::leaveTab(int oldIndex, int newIndex) {
    UiCameraBaseTabWidget* oldForm = tabForm(oldIndex);
    {
        // The old page is shown again while the question is open. Unmuted, this would itself count
        // as a tab change and ask again.
        QScopedValueRollback<bool> muted(tabChangesMuted, true);
        ui->tabWidget->setCurrentIndex(oldIndex);
    }
    switch (askApplyModifiedConfiguration()) {
    case QMessageBox::Yes:
        oldForm->onApplyButtonClicked();
        // Setting the index it already has would emit no signal, so here the caller carries on
        // itself.
        if (newIndex == oldIndex) {
            return true;
        }
        // The change runs again, now from a form without changes.
        ui->tabWidget->setCurrentIndex(newIndex);
        return false;
    case QMessageBox::No:
        oldForm->onCancelButtonClicked();
        if (newIndex != oldIndex) {
            ui->tabWidget->setCurrentIndex(newIndex);
        }
        return true;
    // Any other answer keeps the old page with its edits.
    default:
        return false;
    }
}

void UiCameraSettingForm::activateTab(int index) {
    currentTabIndex = index;
    // Leaving the smart-stream tab, the preview goes back to the camera's own stream, with its status images.
    if (index != SmartStreamTab && streamChosenByTab && previewRunning) {
        startPreview();
    }
    previewScene->resetRegions(true);
    takeRenderer();
    if (imageShown) {
        imageShown = false;
        // The pointer is loaded once, so the test and the call use the same renderer.
        if (CameraPreviewRenderer* drawing = renderer.load()) {
            drawing->setVisualRangeMode(false);
        }
    }
    if (UiCameraBaseTabWidget* form = tabForm(index)) {
        // The context comes first because refresh reads its settings for the camera and capability
        // set here.
        form->setContext(currentCameraIndex, currentCapability);
        form->refresh();
    }
}
