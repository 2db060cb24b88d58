/*
 * Connects a recorder whose settings answers are scripted and shows the camera setting page in a
 * setup area owned by the test. SetUp fills the capability cache, connects, and scripts the
 * per-camera answer, which reads the camera list kept in the fixture. A test then calls
 * listCameras, makePage and enter in that order, or enterListedCamera, which does the three for
 * one camera. What the page draws and what its tab forms are asked to do ends up in the fixture's
 * renderer and journal, so both must outlive the page.
 */
#include "CameraSettingPageFixture.h"

#include <QCoreApplication>
#include <QTest>

#include <filesystem>

#include "RecordingTabForm.h"
#include "core/CurrentSetupDevice.h"

namespace camerasettingtest {

namespace {

constexpr int kCameraListId = 2000001;
constexpr int kCameraPrimaryId = 2100001;
constexpr int kDeviceInformationId = 78;

// Cache name and test file of every capability file of protocol "P".
const std::pair<const char*, const char*> kProtocolFiles[] = {
    {"P_List.xml", "P_List.xml"},
    {"P_AD_ADV.xml", "AdvancedWithIo.xml"},
    {"P_AN_ADV.xml", "AdvancedWithIo.xml"},
    {"P_MS_MS.xml", "MultiStreamSensorsOnly.xml"},
    {"P_PL.xml", "StandardWithIo.xml"},
};

} // namespace

std::string settingData(const std::string& name) {
    return std::string(CAMERA_SETTING_DATA) + "/" + name;
}

void CameraSettingPageFixture::SetUp() {
    CameraCapabilityFixture::SetUp();
    // The folder has to exist first: copy_file makes no parent folders and throws when it cannot
    // write the target.
    std::filesystem::create_directories(cached(""));
    for (const auto& [name, source] : kProtocolFiles) {
        std::filesystem::copy_file(settingData(source), cached(name));
    }
    serve("capability/onvif/5.ini", setuptreetest::fileBytes(cameracaptest::fixture("ONVIF.ini")));
    ASSERT_NO_FATAL_FAILURE(connectRecorder(false, {"--cameras", "0"}));
    setCurrentSetupDevice(recorder.dvrId);
    // The answer looks the camera up in listed when it is called, so a later listCameras changes
    // the protocol and model without scripting this again.
    settings.scriptAnyHandle(testsupport::SettingExport::Get, kCameraPrimaryId,
                             setuptreetest::filling([this](void* first, void* second) {
                                 const auto* record = static_cast<CameraSettingRecord*>(first);
                                 auto* block = static_cast<CameraConnectionBlock*>(second);
                                 const auto camera = listed.find(record->cameraNumber);
                                 // A camera that is not listed leaves the caller's block as it
                                 // was.
                                 if (camera == listed.end()) {
                                     return;
                                 }
                                 setuptreetest::copyField(block->protocolName, sizeof(block->protocolName),
                                          camera->second.protocol);
                                 setuptreetest::copyField(block->modelName, sizeof(block->modelName), camera->second.model);
                             }));
    area = std::make_unique<PreviewSetupArea>();
    area->show();
}

void CameraSettingPageFixture::TearDown() {
    // The page goes before the area it is shown in, so that a parent widget cannot delete a page
    // the unique_ptr still owns. Both resets accept null, which covers a SetUp that stopped early.
    page.reset();
    area.reset();
    CameraCapabilityFixture::TearDown();
}

void CameraSettingPageFixture::listCameras(const std::map<int, ListedCamera>& cameras,
                                           const std::vector<int>& order) {
    listed = cameras;
    settings.scriptAnyHandle(testsupport::SettingExport::Get, kCameraListId,
                             setuptreetest::filling([order](void*, void* second) {
                                 auto* list = static_cast<CameraSettingList*>(second);
                                 list->count = static_cast<int32_t>(order.size());
                                 // The order sets a camera's index: {7, 5} puts camera 7 at index
                                 // 0 and camera 5 at index 1, whatever the sorting of the map.
                                 for (size_t index = 0; index < order.size(); ++index) {
                                     list->records[index].cameraNumber = order[index];
                                 }
                             }));
}

void CameraSettingPageFixture::giveIpCameraText(bool given) {
    const setuptreetest::RecorderTexts texts;
    settings.scriptAnyHandle(testsupport::SettingExport::Action, kDeviceInformationId,
                             setuptreetest::filling([texts, given](void* first, void*) {
                                 auto* record = static_cast<DeviceInformationRecord*>(first);
                                 setuptreetest::copyField(record->k147, sizeof(record->k147), texts.text0);
                                 setuptreetest::copyField(record->k146, sizeof(record->k146), texts.model);
                                 setuptreetest::copyField(record->k148, sizeof(record->k148), texts.text2);
                                 // The other texts are written in either case; without an
                                 // IP-camera module this one field stays as the caller passed it.
                                 if (given) {
                                     setuptreetest::copyField(record->k66t106, sizeof(record->k66t106), "IPCAM");
                                 }
                             }));
}

void CameraSettingPageFixture::makePage() {
    page = std::make_unique<UiCameraSettingForm>(
        [this](int index, QWidget* tab) { return new RecordingTabForm(index, tab, &journal); },
        [this] { return &drawing; });
    area->setSetupPageWidget(page.get());
    // Positions inside the area are settled once the window is exposed, and expectedPreviewRect
    // depends on them. A failed ASSERT returns from this function alone, so callers wrap it in
    // ASSERT_NO_FATAL_FAILURE.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(area.get()));
}

void CameraSettingPageFixture::enterListedCamera(int camera, const ListedCamera& listedCamera) {
    listCameras({{camera, listedCamera}}, {camera});
    ASSERT_NO_FATAL_FAILURE(makePage());
    enter(camera);
}

void CameraSettingPageFixture::enter(int camera) {
    // The camera is chosen before the refresh, which loads the page for it; events posted
    // meanwhile are then handled before the test looks at the result.
    page->setCurrentChild(camera);
    page->refreshSetting();
    QCoreApplication::processEvents();
}

QTabWidget* CameraSettingPageFixture::tabs() const {
    return page->findChild<QTabWidget*>(QStringLiteral("tabWidget"));
}

QGraphicsView* CameraSettingPageFixture::previewWidget() const {
    return page->findChild<QGraphicsView*>(QStringLiteral("previewWidget"));
}

QRect CameraSettingPageFixture::expectedPreviewRect() const {
    const QPoint origin = previewWidget()->mapTo(area->getSetupBaseFrame(), QPoint(1, 1));
    // A QRect built from two corners includes both, hence 399 and 299: an origin of (50, 60) ends
    // at (449, 359) and is 400 x 300.
    return QRect(origin, QPoint(origin.x() + 399, origin.y() + 299));
}

} // namespace camerasettingtest
