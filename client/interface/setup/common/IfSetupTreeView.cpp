#include "interface/setup/common/IfSetupTreeView.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "core/DVRConnectManager.h"
#include "core/IfCommand.h"
#include "core/IfCommandFacade.h"
#include "core/PldLog.h"

namespace {

constexpr int kSettingsService = 4;
constexpr int kDeviceInformationAction = 78;
constexpr int kVersionId = 1000001;
constexpr int kNetworkId = 1200000;
constexpr int kUserTableId = 4000000;
constexpr int kUserListId = 4000001;
constexpr int kUserTableSize = 256;
constexpr int kTraceLevel = 0;

QString textOf(const char* field, size_t width) {
    return QString::fromUtf8(field, static_cast<qsizetype>(strnlen(field, width)));
}

} // namespace

IfSetupTreeView::IfSetupTreeView(QObject* parent) : QObject(parent) {
    connectManager = DVRConnectManager::getInstance(true);
    if (connectManager != nullptr) {
        DVRConnectManager::returnInstance();
    }
    commandFacade = new IfCommandFacade();
}

IfSetupTreeView::~IfSetupTreeView() {
    delete commandFacade;
    commandFacade = nullptr;
}

int IfSetupTreeView::execute(const QUuid& recorder, int op, int service, int id, intptr_t param1,
                             intptr_t param2) {
    return executeOnService(recorder, op, service, id, param1, param2);
}

int IfSetupTreeView::runRequest(const QUuid& device, int op, int id, void* record) {
    IfCommand command(device, op, kSettingsService, id, 0, reinterpret_cast<intptr_t>(record), this);
    commandFacade->executeCommand(&command, 0);
    return command.result;
}

int IfSetupTreeView::getDeviceInformation(const QUuid& device, DeviceInformationRecord* record) {
    if (connectManager == nullptr) {
        return 0;
    }
    writePldLog(kTraceLevel, __FILE__, __LINE__, "IfSetupTreeView::getDeviceInformation", "Enter");
    std::memset(record, 0, sizeof(*record));
    KyvHandle handle = connectManager->getServiceHandle(device, kSettingsService, true);
    if (handle != nullptr) {
        kyvControlSettingAction(handle, kDeviceInformationAction, record, nullptr);
        connectManager->returnServiceHandle(device, kSettingsService);
    }
    writePldLog(kTraceLevel, __FILE__, __LINE__, "IfSetupTreeView::getDeviceInformation", "Exit");
    return 1;
}

void IfSetupTreeView::getDeviceFirmwareVersion(const QUuid& device, QString& firmwareVersion,
                                               QString& ipCameraModuleVersion) {
    writePldLog(kTraceLevel, __FILE__, __LINE__, "IfSetupTreeView::getDeviceFirmwareVersion", "Enter");
    VersionRecord version{};
    runRequest(device, kOpGet, kVersionId, &version);
    firmwareVersion = textOf(version.firmwareVersion, sizeof(version.firmwareVersion));
    ipCameraModuleVersion = textOf(version.ipCameraModuleVersion, sizeof(version.ipCameraModuleVersion));
}

QString IfSetupTreeView::getDeviceServerName(const QUuid& device) {
    writePldLog(kTraceLevel, __FILE__, __LINE__, "IfSetupTreeView::getDeviceServerName", "Enter");
    auto network = std::make_unique<NetworkSettingRecord>();
    std::memset(network.get(), 0, sizeof(*network));
    network->interfaces[0].id = -1;
    network->interfaces[1].id = -1;
    runRequest(device, kOpGet, kNetworkId, network.get());
    const QString serverName = textOf(network->serverName, sizeof(network->serverName));
    writePldLog(kTraceLevel, __FILE__, __LINE__, "IfSetupTreeView::getDeviceServerName", "Server name: %s",
                serverName.toUtf8().constData());
    writePldLog(kTraceLevel, __FILE__, __LINE__, "IfSetupTreeView::getDeviceServerName", "Exit");
    return serverName;
}

bool IfSetupTreeView::getUserControlRight(const QUuid& device, const QString& userName,
                                          std::array<int32_t, kRightsWords>& rights,
                                          std::array<int32_t, kCameraFlags>& cameraFlags) {
    writePldLog(kTraceLevel, __FILE__, __LINE__, "IfSetupTreeView::getUserControlRight", "Enter");
    rights.fill(0);
    std::vector<UserEntry> users(kUserTableSize);
    for (UserEntry& user : users) {
        std::memset(&user, 0, sizeof(user));
        user.id = -1;
    }
    SettingListHeader table{0, kUserTableSize, users.data()};
    runRequest(device, kOpGet, kUserListId, &table);
    runRequest(device, kOpGet, kUserTableId, &table);
    const int count = std::clamp(table.count, 0, kUserTableSize);
    const QByteArray name = userName.toUtf8();
    for (int index = 0; index < count; ++index) {
        const UserAccountBlock& account = users[static_cast<size_t>(index)].account;
        if (QByteArray(account.userName,
                       static_cast<qsizetype>(strnlen(account.userName, sizeof(account.userName)))) != name) {
            continue;
        }
        static_assert(sizeof(UserRightsBlock) == sizeof(int32_t) * kRightsWords);
        std::memcpy(rights.data(), &users[static_cast<size_t>(index)].rights, sizeof(UserRightsBlock));
        const int cameras = std::clamp(account.cameraCount, 0, kCameraFlags);
        std::copy_n(account.cameras, cameras, cameraFlags.begin());
        break;
    }
    writePldLog(kTraceLevel, __FILE__, __LINE__, "IfSetupTreeView::getUserControlRight", "User count: %d",
                count);
    writePldLog(kTraceLevel, __FILE__, __LINE__, "IfSetupTreeView::getUserControlRight", "Exit");
    return false;
}
