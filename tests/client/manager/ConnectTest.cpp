// Connecting the recorders of the store at start: the login with the stored and deciphered password, the
// 64-bit flag of the probe, a refused login, the details read after the login through the settings library,
// and credentials too long for the SDK's buffers.
#include <QByteArray>

#include <cstring>
#include <fstream>
#include <iterator>

#include "ManagerFixture.h"
#include "WaitUntil.h"
#include "core/CurrentSetupDevice.h"
#include "core/RecorderStore.h"
#include "interface/setup/common/IfSetupTreeView.h"

namespace managertest {
namespace {

using testsupport::RecorderEmulatorProcess;
using testsupport::SettingExport;
using testsupport::SettingScript;

std::string authorizationOf(const std::string& request) {
    const std::string field = "\r\nAuthorization: Basic ";
    const size_t start = request.find(field);
    if (start == std::string::npos) {
        return {};
    }
    const size_t from = start + field.size();
    return request.substr(from, request.find("\r\n", from) - from);
}

std::string loginAuthorization(const std::string& recordPath) {
    for (const std::string& request : RecorderEmulatorProcess::readRecord(recordPath)) {
        if (request.rfind("POST /Login HTTP/1.1\r\n", 0) == 0) {
            return authorizationOf(request);
        }
    }
    return {};
}

void putText(void* record, size_t offset, const char* text) {
    std::memcpy(static_cast<char*>(record) + offset, text, std::strlen(text) + 1);
}

using ConnectAtStart = ManagerFixture;

TEST_F(ConnectAtStart, OnlyTheRecorderThatAcceptsTheStoredLoginConnects) {
    RecorderEmulatorProcess refusing({"--refuse-login"});
    RecorderEmulatorProcess accepting(acceptingOptions(recordPath("a")));
    StoredRecorder b{.port = refusing.port()};
    StoredRecorder a{.port = accepting.port()};
    store({&b, &a});

    ASSERT_NE(start(), nullptr);
    // B comes first in the list, so its failed login is over once A has connected.
    ASSERT_TRUE(log.waitFor("deviceConnected", a.dvrId));

    EXPECT_EQ(log.events(),
              (std::vector<SignalLog::Event>{{"initFinish", {}}, {"deviceConnected", a.dvrId}}));
    const DvrConnectionInfo connected = entry(a.dvrId);
    EXPECT_TRUE(connected.connected);
    EXPECT_TRUE(connected.connectCompleted);
    EXPECT_EQ(connected.is64Bit, 1);
    EXPECT_FALSE(entry(b.dvrId).connected);
    EXPECT_EQ(loginAuthorization(recordPath("a")), QByteArray("ops:s3cret").toBase64().toStdString());
}

TEST_F(ConnectAtStart, ARecorderListedTwiceLogsInOnceAndAListedOneWithoutItsFileIsLeftOut) {
    RecorderEmulatorProcess accepting(acceptingOptions(recordPath("a")));
    StoredRecorder a{.port = accepting.port()};
    store({&a});
    const QUuid ghost = QUuid::createUuid();
    RecorderStore recorderStore;
    ASSERT_TRUE(recorderStore.appendDvrList(ghost));
    ASSERT_TRUE(recorderStore.appendDvrList(a.dvrId));

    ASSERT_NE(start(), nullptr);
    ASSERT_TRUE(log.waitFor("deviceConnected", a.dvrId));

    const QList<DvrConnectionInfo> list = manager->getDvrConnectionInfoList();
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(list[0].dvrId, a.dvrId);
    EXPECT_EQ(requestsTo(recordPath("a"), "/Login"), 1);
    EXPECT_EQ(manager->getIndexByUUID(ghost), -1);
}

TEST_F(ConnectAtStart, CredentialsLongerThanTheSdkTakesAreRefusedAndLogged) {
    RecorderEmulatorProcess emulator(acceptingOptions(recordPath("a")));
    StoredRecorder longPassword{.port = emulator.port(),
                                .password = std::string(200, 'p') + "ä" + std::string(54, 'q')};
    StoredRecorder fitting{.port = emulator.port(), .password = "s3cret"};
    store({&longPassword, &fitting});

    ASSERT_NE(start(), nullptr);
    ASSERT_TRUE(log.waitFor("deviceConnected", fitting.dvrId));

    EXPECT_FALSE(entry(longPassword.dvrId).connected);
    EXPECT_EQ(requestsTo(recordPath("a"), "/Login"), 1);
    std::ifstream clientLog(dataFolder.dataFile("PldLog/PldLog_1.txt"));
    const std::string lines{std::istreambuf_iterator<char>(clientLog), std::istreambuf_iterator<char>()};
    EXPECT_NE(
        lines.find("| Error | MSG: Recorder 0 not connected: its address, user name or password is longer "
                   "than 255 bytes"),
        std::string::npos)
        << lines;
}

// The stand-in's answers to the setup tree's four queries, for every settings service.
void scriptRecorderDetails(testsupport::SettingLibraryStandIn& settings) {
    SettingScript information;
    information.fill = [](void* record, void*) {
        putText(record, 0, "T0");
        putText(record, 32, "M1");
        putText(record, 64, "T2");
    };
    settings.scriptAnyHandle(SettingExport::Action, 78, information);
    SettingScript version;
    version.fill = [](void*, void* record) {
        putText(record, 0, "1.2.3");
        putText(record, 32, "4.5.6");
    };
    settings.scriptAnyHandle(SettingExport::Get, 1000001, version);
    SettingScript network;
    network.fill = [](void*, void* record) { putText(record, 0, "Lobby"); };
    settings.scriptAnyHandle(SettingExport::Get, 1200000, network);
    SettingScript userList;
    userList.fill = [](void*, void* header) {
        auto* table = static_cast<SettingListHeader*>(header);
        table->count = 2;
        static_cast<UserEntry*>(table->entries)[0].id = 3;
        static_cast<UserEntry*>(table->entries)[1].id = 5;
    };
    settings.scriptAnyHandle(SettingExport::Get, 4000001, userList);
    SettingScript users;
    users.fill = [](void*, void* header) {
        auto* entries = static_cast<UserEntry*>(static_cast<SettingListHeader*>(header)->entries);
        putText(entries[0].account.userName, 0, "Ops");
        entries[0].rights.systemSetting = 1;
        putText(entries[1].account.userName, 0, "ops");
        entries[1].rights.camera = 1;
        entries[1].account.cameraCount = 40;
        for (int32_t& camera : entries[1].account.cameras) {
            camera = 1;
        }
    };
    settings.scriptAnyHandle(SettingExport::Get, 4000000, users);
}

TEST_F(ConnectAtStart, TheRecorderDetailsAreReadAfterTheLogin) {
    scriptRecorderDetails(settings);
    RecorderEmulatorProcess emulator(acceptingOptions(recordPath("a")));
    StoredRecorder a{.port = emulator.port()};
    store({&a});

    ASSERT_NE(start(), nullptr);
    ASSERT_TRUE(log.waitFor("deviceConnected", a.dvrId));

    const DvrConnectionInfo connected = entry(a.dvrId);
    EXPECT_EQ(connected.deviceInfoText0, "T0");
    EXPECT_EQ(connected.deviceInfoText1, "M1");
    EXPECT_EQ(connected.deviceInfoText2, "T2");
    EXPECT_EQ(connected.firmwareVersion, "1.2.3");
    EXPECT_EQ(connected.ipCamFirmwareVersion, "4.5.6");
    EXPECT_EQ(connected.servername, "Lobby");
    // The user "ops", not "Ops": the name is matched exactly.
    EXPECT_EQ(connected.userRight, (std::array<int32_t, 12>{0, 1}));
    std::array<int32_t, 36> allCameras{};
    allCameras.fill(1);
    EXPECT_EQ(connected.userCameraRight, allCameras);
}

TEST_F(ConnectAtStart, DetailsThatDoNotComeLeaveEmptyTexts) {
    RecorderEmulatorProcess emulator(acceptingOptions(recordPath("a")));
    StoredRecorder a{.port = emulator.port()};
    store({&a});

    ASSERT_NE(start(), nullptr);
    ASSERT_TRUE(log.waitFor("deviceConnected", a.dvrId));

    const DvrConnectionInfo connected = entry(a.dvrId);
    EXPECT_EQ(connected.servername, "");
    EXPECT_EQ(connected.firmwareVersion, "");
    EXPECT_EQ(connected.deviceInfoText1, "");
    EXPECT_EQ(connected.userRight, (std::array<int32_t, 12>{}));
}

TEST_F(ConnectAtStart, SetupRequestsForTheNullRecorderGoToTheOneSelectedInTheSetupTree) {
    scriptRecorderDetails(settings);
    RecorderEmulatorProcess emulator(acceptingOptions(recordPath("a")));
    StoredRecorder a{.port = emulator.port()};
    store({&a});
    ASSERT_NE(start(), nullptr);
    ASSERT_TRUE(log.waitFor("deviceConnected", a.dvrId));
    IfSetupTreeView setupTree(nullptr);

    EXPECT_EQ(setupTree.getDeviceServerName(QUuid()), "");
    setCurrentSetupDevice(a.dvrId);
    EXPECT_EQ(setupTree.getDeviceServerName(QUuid()), "Lobby");
    setCurrentSetupDevice(QUuid());
}

} // namespace
} // namespace managertest
