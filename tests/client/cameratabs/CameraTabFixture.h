#pragma once

// The stream, basic and information tabs of the camera setting page over the real command gate and
// connection manager with emulator A selected in the setup tree; the settings library's stand-in answers on
// A's camera and settings services as each test scripts it. The tabs get the page's camera request object
// and a capability reader over a fixture file, as the page hands them over, and a registered main window
// that counts its keyboard calls. Error texts come from the English translation.

#include <QString>

class QComboBox;

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ModalBoxAnswerer.h"
#include "SetupDialogFixture.h"
#include "SetupRequestFixture.h"
#include "interface/setup/camera/IfCameraIpCamAdvCapability.h"
#include "interface/setup/camera/IfCameraIpCamCapability.h"
#include "interface/setup/camera/IfCameraIpCamOnvifCapability.h"
#include "interface/setup/common/IfCameraSetting.h"
#include "setup/camera/UiCameraBaseTabWidget.h"

namespace cameratabstest {

using testsupport::SettingCall;
using testsupport::SettingExport;
using testsupport::SettingScript;

// The camera number of the shown camera, unlike its place 0 in the list.
constexpr int32_t kCamera = 7;

// A fixture file of the tab tests, or of the capability reader tests.
QString tabData(const std::string& name);
QString capabilityData(const std::string& name);

int32_t wordAt(const std::vector<uint8_t>& bytes, size_t offset);
// The answerer saw one "Caution" box with the error text of that code.
void expectOneCaution(const ModalBoxAnswerer& answerer, int code);
// Chooses the box's entry with that text with the keyboard, as the operator does.
void chooseEntry(QComboBox* box, const QString& text);
std::vector<uint8_t> bytesOf(const void* data, size_t size);

class CameraTabFixture : public setuptest::SetupRequestFixture {
protected:
    static void SetUpTestSuite();
    void SetUp() override;

    // The shown camera's record in the page's list.
    CameraSettingRecord& camera() const { return setting->getRecord()->records[0]; }
    void setProtocol(const char* protocol);

    // The reader of that profile kind (0 ONVIF, 1 advanced, 2 or 3 standard) over the file.
    IfCameraIpCamBaseCapability* reader(int profileKind, const QString& path, bool analog = false);
    // Hands the camera and its reader to the form as the page does, shows it and refreshes it.
    void enter(UiCameraBaseTabWidget& form, IfCameraIpCamBaseCapability* capability);

    // The answer on A's camera service (5), filling both parameters with `fill`; answer() is the settings
    // service's (4).
    void answerCamera(SettingExport function, int id, int result,
                      std::function<void(void*, void*)> fill = {});
    // A set or action on the camera service that keeps the first `bytes` of its second parameter.
    void keepCameraWrite(SettingExport function, int id, size_t bytes, int result = 1);
    // The new calls of this export and id, on any service.
    std::vector<SettingCall> callsOf(SettingExport function, int id) const;

    setuptest::KeyboardCountingWindow keyboardWindow;
    // Made once the manager runs: the request objects reach it when they are made.
    std::unique_ptr<IfCameraSetting> setting;
    KyvHandle cameraService = nullptr;

private:
    KyvHandle serviceOfA(int service) const;

    std::unique_ptr<IfCameraIpCamAdvCapability> advanced = std::make_unique<IfCameraIpCamAdvCapability>();
    std::unique_ptr<IfCameraIpCamCapability> standard = std::make_unique<IfCameraIpCamCapability>();
    std::unique_ptr<IfCameraIpCamOnvifCapability> onvif = std::make_unique<IfCameraIpCamOnvifCapability>();
};

} // namespace cameratabstest
