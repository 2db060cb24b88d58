/*
 * Steers the PTZ of one camera at a time and edits its settings. changeChannel does the binding:
 * it finds the recorder, asks for the camera kind, reads the matching setting record and then the
 * capability files; the other methods rely on the recorder, channel and kind it leaves behind.
 * Setting changes go into the kept record first and are then sent from it as a whole block, so the
 * record shows the new value even when the request fails. Requests funnel through run, which adds
 * the channel and reports a failure.
 */
#include "interface/preview_playback/IfPtzPanel.h"

#include <algorithm>

#include "core/DVRConnectManager.h"
#include "core/DvrConnectionInfo.h"
#include "core/FixedTextField.h"
#include "core/SettingUtility.h"
#include "interface/setup/common/CapabilityFileKind.h"
#include "interface/setup/common/IfSetupTreeView.h"
#include "interface/setup/common/PtzControlIds.h"
#include "interface/shell/UiGlobalHolder.h"

namespace {

constexpr int kSettingService = 5;
constexpr int kPtzFileKind = 5;

constexpr int kAnalogRecordId = 5100000;
constexpr int kAnalogConnectionId = 5100002;
constexpr int kAnalogPresetId = 5100003;
constexpr int kAnalogAutoPanId = 5100004;
constexpr int kIpRecordId = 5200000;
constexpr int kIpPresetId = 5200002;
constexpr int kIpAutoPanId = 5200003;
constexpr int kCameraConnectionId = 2100001;

using namespace ptzcontrol;

const QString kOnvif = QStringLiteral("ONVIF");

} // namespace

IfPtzPanel::IfPtzPanel(QObject* parent) : QObject(parent), capability(std::make_unique<PtzCapabilityRecords>()) {}

IfPtzPanel::~IfPtzPanel() = default;

// The handle is borrowed for one call and given back under the same recorder and service. Without
// a manager, a bound recorder or a handle nothing is sent and the result is 0.
int IfPtzPanel::execute(const QUuid&, int op, int, int id, intptr_t param1, intptr_t param2) {
    DVRConnectManager* manager = connectManager();
    if (manager == nullptr || currentRecorder.isNull()) {
        return 0;
    }
    KyvHandle handle = manager->getServiceHandle(currentRecorder, kPtzService, false);
    if (handle == nullptr) {
        return 0;
    }
    const int result = callSdk(handle, op, kPtzService, id, param1, param2);
    manager->returnServiceHandle(currentRecorder, kPtzService);
    return result;
}

bool IfPtzPanel::changeChannel(int serverIndex, int newChannel, bool force) {
    if (serverIndex < 0 || connectManager() == nullptr) {
        return false;
    }
    const QUuid recorder = connectManager()->getDVRIdByIndex(serverIndex);
    if (recorder.isNull()) {
        return false;
    }
    // After clearCurrentRecorder the bound id is null, so the same channel is read afresh even
    // without force.
    if (!force && recorder == currentRecorder && newChannel == channel) {
        return true;
    }
    // The kind is read first, then the binding fields change together, because the record request
    // below takes recorder, channel and kind from them. A false after this point leaves the new
    // binding in place.
    const int kind = readCameraKind(serverIndex, newChannel);
    currentRecorder = recorder;
    channel = newChannel;
    cameraKind = kind;
    recorderCapability = false;
    if (!readSettingRecord()) {
        return false;
    }
    return loadCapability();
}

int IfPtzPanel::readCameraKind(int serverIndex, int newChannel) const {
    if (!cameraKindReader) {
        return kNoPtz;
    }
    UiGlobalHolder* holder = UiGlobalHolder::getInstance();
    // The reader runs between a plain lock and unlock, so it must not throw, or the tree would
    // stay locked.
    holder->lockCameraTree();
    const int kind = cameraKindReader(serverIndex, newChannel);
    holder->unlockCameraTree();
    return kind;
}

bool IfPtzPanel::readSettingRecord() {
    int32_t enabled = 0;
    if (cameraKind == kAnalogCamera) {
        // Cleared before the request, so an answer that fills nothing leaves ptzEnabled at 0,
        // which reads as PTZ off. The IP branch does the same, and a camera of neither kind also
        // gives false.
        analogRecord = PtzAnalogRecord{};
        sendSetting(kOpGet, kAnalogRecordId, &analogRecord);
        enabled = analogRecord.ptzEnabled;
    } else if (cameraKind == kIpCamera) {
        ipRecord = PtzIpRecord{};
        sendSetting(kOpGet, kIpRecordId, &ipRecord);
        enabled = ipRecord.ptzEnabled;
    }
    return enabled != 0;
}

// The result is true on every path, so it does not tell whether a capability file was read.
bool IfPtzPanel::loadCapability() {
    if (connectManager() == nullptr) {
        return true;
    }
    if (cameraKind == kAnalogCamera) {
        loadAnalogCapability();
    } else if (cameraKind == kIpCamera) {
        loadIpCameraCapability();
    }
    return true;
}

void IfPtzPanel::loadAnalogCapability() {
    const QString path = recorderPtzFile();
    capability->readPtzControl(path);
    capability->readAnalogConnection(path);
    capability->readPresetSetup(KYVCST_SESSION_PTZ_ANALOG_PRESET, path);
}

void IfPtzPanel::loadIpCameraCapability() {
    CameraConnectionBlock connection{};
    // The protocol and model names decide which files are read, so the connection block is fetched
    // before anything else.
    sendSetting(kOpGet, kCameraConnectionId, &connection);
    const QString protocol = FixedTextField::read(connection.protocolName);
    const QString model = FixedTextField::read(connection.modelName);
    const DvrConnectionInfo entry = connectManager()->getDvrConnectionInfoByUUID(currentRecorder);
    const QString base = getDataPath() + "capability/";
    if (protocol == kOnvif) {
        // Only a copy already on disk: nothing is downloaded for an ONVIF camera.
        const QString folder = IfSetupTreeView::getDvrModelFirmareString(entry);
        if (isSafeCapabilityName(folder)) {
            capability->readPtzControl(base + folder + "/PTZ.xml");
        }
        // Set even when the folder name was refused. Returning here also skips the preset setup
        // that other IP cameras get.
        recorderCapability = true;
        return;
    }
    readIpCameraFiles(base, IfSetupTreeView::getIpCamModelFirmareString(entry), protocol, model);
    capability->readPresetSetup(KYVCST_SESSION_PTZ_IPCAM_PRESET, recorderPtzFile());
}

// The recorder sends the folder's texts and the protocol and model names: one that could lead out of the
// capability folder reads no file.
void IfPtzPanel::readIpCameraFiles(const QString& base, const QString& folder, const QString& protocol,
                                   const QString& model) {
    if (!isSafeCapabilityName(folder) || !isSafeCapabilityName(protocol) || !isSafeCapabilityName(model)) {
        return;
    }
    // Folder "F", protocol "P" and model "M" lead to "F/P_List.xml" and then to "F/P_M" plus
    // suffix and ".xml", both below base. The list must be read first, since the suffix is looked
    // up in it.
    const QString prefix = base + folder + "/" + protocol + "_";
    capability->readModelList(prefix + "List.xml");
    const QString suffix = PtzCapabilityRecords::modelFileSuffix(*capability->modelList.getData(), model);
    capability->readIpCamPtz(prefix + model + suffix + ".xml");
}

QString IfPtzPanel::recorderPtzFile() const {
    QString path;
    IfSetupTreeView lookup(nullptr);
    // A failed lookup gives an empty path, which the callers pass on to the capability readers
    // unchanged.
    if (!lookup.getCapabilityFilePath(currentRecorder, kPtzFileKind, path, QString(), QString(), -1)) {
        return QString();
    }
    return path;
}

// Focus, zoom and the eight directions carry no value and go out in kMoveMode, while stop, presets
// and speed use kPlainMode.
void IfPtzPanel::focusIn() {
    sendControl(kFocusIn, nullptr, kMoveMode);
}

void IfPtzPanel::focusOut() {
    sendControl(kFocusOut, nullptr, kMoveMode);
}

void IfPtzPanel::zoomIn() {
    sendControl(kZoomIn, nullptr, kMoveMode);
}

void IfPtzPanel::zoomOut() {
    sendControl(kZoomOut, nullptr, kMoveMode);
}

void IfPtzPanel::moveUpperLeft() {
    sendControl(kMoveUpperLeft, nullptr, kMoveMode);
}

void IfPtzPanel::moveLowerLeft() {
    sendControl(kMoveLowerLeft, nullptr, kMoveMode);
}

void IfPtzPanel::moveUpperRight() {
    sendControl(kMoveUpperRight, nullptr, kMoveMode);
}

void IfPtzPanel::moveLowerRight() {
    sendControl(kMoveLowerRight, nullptr, kMoveMode);
}

void IfPtzPanel::moveUp() {
    sendControl(kMoveUp, nullptr, kMoveMode);
}

void IfPtzPanel::moveDown() {
    sendControl(kMoveDown, nullptr, kMoveMode);
}

void IfPtzPanel::moveLeft() {
    sendControl(kMoveLeft, nullptr, kMoveMode);
}

void IfPtzPanel::moveRight() {
    sendControl(kMoveRight, nullptr, kMoveMode);
}

void IfPtzPanel::stop() {
    sendControl(kStop, nullptr, kPlainMode);
}

void IfPtzPanel::gotoPreset(int number) {
    int32_t preset = number;
    sendControl(kGotoPreset, &preset, kPlainMode);
}

void IfPtzPanel::setPreset(int number) {
    int32_t preset = number;
    sendControl(kSavePreset, &preset, kPlainMode);
}

void IfPtzPanel::setSpeed(int speed) {
    if (currentRecorder.isNull()) {
        return;
    }
    // Kept in the record, so getIpRecord shows the speed until the record of the next IP camera
    // replaces it.
    ipRecord.speed.speed = speed;
    sendControl(kSetSpeed, &ipRecord.speed.speed, kPlainMode);
}

void IfPtzPanel::setAutoPan(bool on) {
    if (PtzAutoPanBlock* autoPan = currentAutoPan()) {
        autoPan->autoPanOn = on ? 1 : 0;
        sendAutoPan();
    }
}

void IfPtzPanel::setAutoPanRestore(bool restore, int seconds) {
    if (PtzAutoPanBlock* autoPan = currentAutoPan()) {
        autoPan->restoreAutoPan = restore ? 1 : 0;
        autoPan->restoreAutoPanTime = seconds;
        sendAutoPan();
    }
}

void IfPtzPanel::setAutoPanGroups(uint64_t mask) {
    PtzAutoPanBlock* autoPan = currentAutoPan();
    if (autoPan == nullptr) {
        return;
    }
    // Each group is written as 1 or 0: a mask of 5 sets groups 0 and 2 and clears the other 62.
    // The shift reaches 63 at most, within the mask's 64 bits.
    for (int group = 0; group < kAutoPanGroups; ++group) {
        autoPan->tourPresets[group] = static_cast<int32_t>((mask >> group) & 1U);
    }
    // Works one way only: a mask with bits set leaves autoPanOn as it was.
    if (mask == 0) {
        autoPan->autoPanOn = 0;
    }
    sendAutoPan();
}

void IfPtzPanel::setPresetDwellTimes(const std::array<int32_t, kDwellTimes>& dwellTimes) {
    if (!boundToPtzCamera()) {
        return;
    }
    const bool analog = cameraKind == kAnalogCamera;
    PtzPresetBlock& presets = analog ? analogRecord.presets : ipRecord.presets;
    // Copies all 256 values without a bounds check, so dwellTimes in the block needs room for
    // kDwellTimes entries.
    std::copy(dwellTimes.begin(), dwellTimes.end(), presets.dwellTimes);
    sendSetting(kOpSet, analog ? kAnalogPresetId : kIpPresetId, &presets);
}

void IfPtzPanel::setAnalogConnection(const PtzConnectionBlock& connection) {
    if (currentRecorder.isNull()) {
        return;
    }
    analogRecord.connection = connection;
    sendSetting(kOpSet, kAnalogConnectionId, &analogRecord.connection);
}

bool IfPtzPanel::boundToPtzCamera() const {
    // Both tests are needed, because clearCurrentRecorder leaves cameraKind as it was.
    return !currentRecorder.isNull() && (cameraKind == kAnalogCamera || cameraKind == kIpCamera);
}

// The bound camera's auto-pan block; null while no recorder is bound or the camera has no PTZ.
PtzAutoPanBlock* IfPtzPanel::currentAutoPan() {
    if (!boundToPtzCamera()) {
        return nullptr;
    }
    return cameraKind == kAnalogCamera ? &analogRecord.autoPan : &ipRecord.autoPan;
}

void IfPtzPanel::sendAutoPan() {
    // Any kind other than analog is taken for IP here, so callers come only after currentAutoPan
    // gave them a block.
    const bool analog = cameraKind == kAnalogCamera;
    sendSetting(kOpSet, analog ? kAnalogAutoPanId : kIpAutoPanId, analog ? &analogRecord.autoPan : &ipRecord.autoPan);
}

void IfPtzPanel::sendControl(int id, int32_t* value, int mode) {
    if (currentRecorder.isNull()) {
        return;
    }
    run(kOpControl, kPtzService, id, value, mode);
}

void IfPtzPanel::sendSetting(int op, int id, void* block) {
    run(op, kSettingService, id, block, kPlainMode);
}

// The channel goes by address as the first parameter, the value or block as the second.
// receiveError is emitted before the caller has control back, so a directly connected receiver can
// run in the middle of changeChannel.
void IfPtzPanel::run(int op, int service, int id, void* second, int mode) {
    const int result = runCommand(currentRecorder, op, service, id, &channel, second, mode);
    if (result != KYVCODE_S_OKAY) {
        emit receiveError(result);
    }
}
