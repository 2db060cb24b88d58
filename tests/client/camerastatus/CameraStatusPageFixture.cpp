/*
 * Puts a camera status page on a connected recorder whose setting calls are answered by scripts.
 * SetUp connects, selects the recorder, installs the scripts and shows a setup area; the test then
 * calls enterPage, which creates the page and makes it read its settings. Most scripted answers
 * are taken from the fixture's fields when a call arrives, so a test can change a field and see it
 * at the page's next read. The remaining helpers operate the page's widgets or pick out what was
 * requested.
 */
#include "CameraStatusPageFixture.h"

#include <filesystem>

#include "core/CurrentSetupDevice.h"

namespace camerastatustest {

namespace {

constexpr int kCameraListId = 2000001;
constexpr int kCameraPrimaryId = 2100001;
constexpr int kUserListId = 4000000;
constexpr int kDeviceInformationId = 78;
constexpr int kCapacityAction = 84;
constexpr int kStatusAction = 87;

std::string statusData(const std::string& name) {
    return std::string(CAMERA_STATUS_DATA) + "/" + name;
}

} // namespace

void CameraStatusPageFixture::SetUp() {
    CameraCapabilityFixture::SetUp();
    // The recorder comes first: its dvrId is needed for the selection below.
    ASSERT_NO_FATAL_FAILURE(connectRecorder(true, {"--cameras", "0"}));
    // Without copy options, copy_file throws if the target already exists, so the cache must not
    // hold this list yet.
    std::filesystem::copy_file(statusData("IPCamera_List.xml"), cached("IPCamera_List.xml"));
    setCurrentSetupDevice(recorder.dvrId);
    scriptCameras();
    scriptRecorder();
    area = std::make_unique<camerasettingtest::PreviewSetupArea>();
    area->show();
}

// The page is deleted while its setup area is still the registered main window. The area follows,
// and the connection underneath goes last.
void CameraStatusPageFixture::TearDown() {
    page.reset();
    area.reset();
    CameraCapabilityFixture::TearDown();
}

void CameraStatusPageFixture::scriptCameras() {
    settings.scriptAnyHandle(testsupport::SettingExport::Get, kCameraListId,
                             setuptreetest::filling([](void*, void* second) {
                                 // For these Get calls the answer is written into the second
                                 // argument; the actions in scriptRecorder fill the first.
                                 auto* list = static_cast<CameraSettingList*>(second);
                                 list->count = kRows;
                                 list->capacity = kRows;
                                 for (int row = 0; row < kRows; ++row) {
                                     list->records[row].cameraNumber = kFirstCameraId + row;
                                 }
                             }));
    settings.scriptAnyHandle(
        testsupport::SettingExport::Get, kCameraPrimaryId, setuptreetest::filling([this](void* first, void* second) {
            const int row = static_cast<CameraSettingRecord*>(first)->cameraNumber - kFirstCameraId;
            auto* block = static_cast<CameraConnectionBlock*>(second);
            // Rows in analogCameras get connection 0, the others 1; with {2}, only the third row
            // is analog.
            block->connection = analogCameras.count(row) != 0 ? 0 : 1;
            block->port = 8000 + row;
            const std::string number = std::to_string(row + 1);
            setuptreetest::copyField(block->channelName, sizeof(block->channelName), "Cam" + number);
            setuptreetest::copyField(block->ipAddress, sizeof(block->ipAddress), "10.1.0." + number);
            setuptreetest::copyField(block->userName, sizeof(block->userName), "user" + number);
            setuptreetest::copyField(block->password, sizeof(block->password), "secret" + number);
            setuptreetest::copyField(block->protocolName, sizeof(block->protocolName), "P");
            setuptreetest::copyField(block->modelName, sizeof(block->modelName), "MA");
        }));
    settings.scriptAnyHandle(testsupport::SettingExport::Get, kUserListId,
                             setuptreetest::filling([](void*, void* second) {
                                 auto* list = static_cast<SettingListHeader*>(second);
                                 // The entries pointer comes from the caller's header and must
                                 // already point to room for one user.
                                 auto* user = static_cast<UserEntry*>(list->entries);
                                 list->count = 1;
                                 setuptreetest::copyField(user->account.userName, sizeof(user->account.userName),
                                                          "ops");
                                 user->account.cameraCount = 36;
                                 for (int camera = 0; camera < 36; ++camera) {
                                     // The user is given 36 cameras and sees all but
                                     // kHiddenCamera, so one row can be tested as not permitted.
                                     user->account.cameras[camera] = camera == kHiddenCamera ? 0 : 1;
                                 }
                             }));
}

void CameraStatusPageFixture::scriptRecorder() {
    const setuptreetest::RecorderTexts texts;
    settings.scriptAnyHandle(testsupport::SettingExport::Action, kDeviceInformationId,
                             setuptreetest::filling([this, texts](void* first, void*) {
                                 auto* record = static_cast<DeviceInformationRecord*>(first);
                                 setuptreetest::copyField(record->k147, sizeof(record->k147), texts.text0);
                                 setuptreetest::copyField(record->k146, sizeof(record->k146), texts.model);
                                 setuptreetest::copyField(record->k148, sizeof(record->k148), texts.text2);
                                 record->k38t106 = analogSupport;
                                 setuptreetest::copyField(record->k66t106, sizeof(record->k66t106), analogModel);
                             }));
    settings.scriptAnyHandle(testsupport::SettingExport::Action, kCapacityAction,
                             setuptreetest::filling([this](void* first, void*) {
                                 auto* record = static_cast<CameraCapacityRecord*>(first);
                                 // Only the first element of each array is filled. With 2500000
                                 // used pixels, the page shows 2.50 after its next read.
                                 record->usedPixels[0] = usedPixels;
                                 record->totalPixels[0] = totalPixels;
                             }));
    settings.scriptAnyHandle(testsupport::SettingExport::Action, kStatusAction,
                             setuptreetest::filling([this](void* first, void*) {
                                 auto* list = static_cast<CameraStatusList*>(first);
                                 // Writes only as many entries as the test put into statuses,
                                 // which must fit the caller's list; later entries are not touched
                                 // here.
                                 for (size_t entry = 0; entry < statuses.size(); ++entry) {
                                     list->entries[entry] = statuses[entry];
                                 }
                             }));
    testsupport::SettingScript connect = testsupport::SettingScript::answering(KYVCODE_S_OKAY);
    connect.firstCopySize = sizeof(int32_t);
    connect.secondCopySize = sizeof(CameraConnectionBlock);
    // The empty fill leaves the caller's number and connection block as they were sent.
    connect.fill = [](void*, void*) {};
    settings.scriptAnyHandle(testsupport::SettingExport::Action, kConnectAction, connect);
}

// The assertion inside returns from this helper only, so callers wrap it in
// ASSERT_NO_FATAL_FAILURE to stop as well.
void CameraStatusPageFixture::enterPage() {
    // SetUp has already scripted success, before the test body could choose a result. A different
    // connectResult is therefore scripted here, just before the page exists.
    if (connectResult != KYVCODE_S_OKAY) {
        testsupport::SettingScript connect = testsupport::SettingScript::answering(connectResult);
        connect.firstCopySize = sizeof(int32_t);
        connect.secondCopySize = sizeof(CameraConnectionBlock);
        settings.scriptAnyHandle(testsupport::SettingExport::Action, kConnectAction, connect);
    }
    // The page asks this callback for its renderer and gets the fixture's drawing, which must
    // outlive the page.
    page = std::make_unique<UiCameraStatusForm>([this] { return &drawing; });
    area->setSetupPageWidget(page.get());
    // The window has to be on screen before the page reads its settings, so that positions mapped
    // through global coordinates are the real ones.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(area.get()));
    page->refreshSetting();
    QCoreApplication::processEvents();
}

void CameraStatusPageFixture::selectRow(int row) {
    table()->setFocus();
    table()->selectRow(row);
    QCoreApplication::processEvents();
}

void CameraStatusPageFixture::chooseCameraNumber(int number) {
    QComboBox* numbers = child<QComboBox>("infoCameraIdCombo");
    // Looks the number up in the item data, not the text. An absent number gives index -1, which
    // clears the choice.
    numbers->setCurrentIndex(numbers->findData(number));
}

void CameraStatusPageFixture::apply() {
    QTest::mouseClick(child<QPushButton>("infoApplyButton"), Qt::LeftButton);
    QCoreApplication::processEvents();
}

std::vector<testsupport::SettingCall> CameraStatusPageFixture::connectRequests() const {
    std::vector<testsupport::SettingCall> found;
    for (const testsupport::SettingCall& call : settings.calls()) {
        // The id alone is not enough, since a call to another export may carry the same number.
        if (call.function == testsupport::SettingExport::Action && call.id == kConnectAction) {
            found.push_back(call);
        }
    }
    return found;
}

QStringList CameraStatusPageFixture::itemTexts(const char* comboName) const {
    const QComboBox* combo = child<QComboBox>(comboName);
    QStringList texts;
    for (int index = 0; index < combo->count(); ++index) {
        texts.append(combo->itemText(index));
    }
    return texts;
}

QRect CameraStatusPageFixture::expectedPreviewRect() const {
    const QWidget* preview = child<QWidget>("previewWidget");
    // Going through global coordinates takes in the scroll area's offset of (37, 23), the scroll
    // position and the page's layout.
    const QPoint origin = area->getSetupBaseFrame()->mapFromGlobal(preview->mapToGlobal(QPoint(0, 0)));
    // The size is fixed at 240 x 180 and not read from the widget, so a preview of another size
    // does not match.
    return QRect(origin, QSize(240, 180));
}

} // namespace camerastatustest
