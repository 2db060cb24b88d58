/*
 * Puts a camera tab over scripted settings calls and gives back what it sent. SetUp() selects
 * emulator A and makes the page's setting; a test then scripts its answers, picks a reader() and
 * calls enter(), whose refresh makes the first reads. After driving the widgets it looks at
 * callsOf() and takes the kept bytes apart with wordAt(). The scripts are tied to the camera
 * service's handle, so they cannot be set before SetUp() has found it.
 */
#include "CameraTabFixture.h"

#include <QComboBox>
#include <QTest>

#include <cstring>

#include "LoadErrorTexts.h"
#include "core/CurrentSetupDevice.h"
#include "core/ServiceNumbers.h"
#include "interface/shell/UiGlobalHolder.h"

namespace cameratabstest {

QString tabData(const std::string& name) {
    return QString::fromStdString(std::string(CAMERA_TABS_DATA "/") + name);
}

QString capabilityData(const std::string& name) {
    return QString::fromStdString(std::string(CAMERA_CAPABILITY_DATA "/") + name);
}

int32_t wordAt(const std::vector<uint8_t>& bytes, size_t offset) {
    int32_t word = 0;
    // A word that is not wholly inside the kept bytes reads as 0: with 4 bytes kept, offset 4
    // would need 8.
    if (offset + sizeof word <= bytes.size()) {
        std::memcpy(&word, bytes.data() + offset, sizeof word);
    }
    return word;
}

void expectOneCaution(const ModalBoxAnswerer& answerer, int code) {
    ASSERT_EQ(answerer.boxes().size(), 1);
    EXPECT_EQ(answerer.boxes().first().title, "Caution");
    const QString expected = UiGlobalHolder::getInstance()->getErrorText(code);
    // An untranslated code would give an empty text, which an empty box would match.
    EXPECT_FALSE(expected.isEmpty());
    EXPECT_EQ(answerer.boxes().first().text, expected);
}

void chooseEntry(QComboBox* box, const QString& text) {
    const int wanted = box->findText(text);
    // A missing text ends here; with -1 as the goal the loop below would go on pressing Up.
    ASSERT_GE(wanted, 0) << text.toStdString();
    box->setFocus();
    while (box->currentIndex() != wanted) {
        QTest::keyClick(box, wanted > box->currentIndex() ? Qt::Key_Down : Qt::Key_Up);
    }
}

std::vector<uint8_t> bytesOf(const void* data, size_t size) {
    const auto* begin = static_cast<const uint8_t*>(data);
    return {begin, begin + size};
}

void CameraTabFixture::SetUpTestSuite() {
    loadErrorTexts(QStringLiteral(ENGLISH_TRANSLATION_FILE));
}

void CameraTabFixture::SetUp() {
    ASSERT_NO_FATAL_FAILURE(SetupRequestFixture::SetUp());
    setCurrentSetupDevice(a.dvrId);
    UiGlobalHolder::getInstance()->setMainWindow(&keyboardWindow);
    cameraService = serviceOfA(kCameraService);
    ASSERT_NE(cameraService, nullptr);
    setting = std::make_unique<IfCameraSetting>();
    camera().cameraNumber = kCamera;
    setProtocol("P");
}

void CameraTabFixture::setProtocol(const char* protocol) {
    // The whole field is cleared and at most its size less one is copied, so the name stays
    // terminated and no rest of a longer one remains.
    std::memset(camera().connection.protocolName, 0, sizeof camera().connection.protocolName);
    std::strncpy(camera().connection.protocolName, protocol, sizeof camera().connection.protocolName - 1);
}

KyvHandle CameraTabFixture::serviceOfA(int service) const {
    KyvHandle handle = manager->getServiceHandle(a.dvrId, service, true);
    // The handle goes back at once, since only its value is needed to recognise the service;
    // keeping it would leave the service busy for the tab. A null handle was never taken, so it is
    // not returned.
    if (handle != nullptr) {
        manager->returnServiceHandle(a.dvrId, service);
    }
    return handle;
}

IfCameraIpCamBaseCapability* CameraTabFixture::reader(int profileKind, const QString& path, bool analog) {
    IfCameraIpCamBaseCapability* chosen = nullptr;
    if (profileKind == 0) {
        chosen = onvif.get();
    } else if (profileKind == 1) {
        chosen = advanced.get();
    } else {
        // Each of the three readers is shared, so a second call for the same kind changes the
        // object that a form may already hold.
        chosen = standard.get();
    }
    chosen->setFilePath(path);
    chosen->profileKind = profileKind;
    chosen->analogModel = analog;
    return chosen;
}

void CameraTabFixture::enter(UiCameraBaseTabWidget& form, IfCameraIpCamBaseCapability* capability) {
    form.setCameraSetting(setting.get());
    form.setContext(0, capability);
    form.show();
    form.refresh();
}

void CameraTabFixture::answerCamera(SettingExport function, int id, int result,
                                    std::function<void(void*, void*)> fill) {
    SettingScript script = SettingScript::answering(static_cast<KyvCode>(result));
    script.fill = std::move(fill);
    settings.script(function, cameraService, id, std::move(script));
}

void CameraTabFixture::keepCameraWrite(SettingExport function, int id, size_t bytes, int result) {
    SettingScript script = SettingScript::answering(static_cast<KyvCode>(result));
    script.secondCopySize = bytes;
    settings.script(function, cameraService, id, std::move(script));
}

std::vector<SettingCall> CameraTabFixture::callsOf(SettingExport function, int id) const {
    std::vector<SettingCall> found;
    for (const SettingCall& call : newCalls()) {
        if (call.function == function && call.id == id) {
            found.push_back(call);
        }
    }
    return found;
}

} // namespace cameratabstest
