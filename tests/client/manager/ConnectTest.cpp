// Connecting the recorders of the store at start: the login with the stored and deciphered password, the
// 64-bit flag of the probe, a refused login, the details read after the login through the settings library,
// credentials too long for the SDK's buffers, recorder files that are damaged, and a stored password that
// cannot be read.
#include <QByteArray>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "ManagerFixture.h"
#include "WaitUntil.h"
#include "core/CurrentSetupDevice.h"
#include "core/DamagedDataFiles.h"
#include "core/RecorderStore.h"
#include "core/TextCipher.h"
#include "interface/setup/common/IfSetupTreeView.h"

namespace managertest {
namespace {

using testsupport::RecorderEmulatorProcess;
using testsupport::SettingExport;
using testsupport::SettingScript;

// Gives the encoded credentials without the field name. The line break in front ties the search to
// the start of a header line. A request without the field gives an empty text, and one without a
// closing line break gives everything up to its end.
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
        // rfind with position 0 tests only the start of the request, so a login named later in
        // some body does not match. The first login counts, and no login at all gives an empty
        // text.
        if (request.rfind("POST /Login HTTP/1.1\r\n", 0) == 0) {
            return authorizationOf(request);
        }
    }
    return {};
}

// Copies the closing zero as well, so the field at this offset needs room for the text and one
// more byte.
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

    // The whole list is compared, so the test also shows that the refused login of B sends no
    // signal of its own.
    EXPECT_EQ(log.events(),
              (std::vector<SignalLog::Event>{{"initFinish", {}}, {"deviceConnected", a.dvrId}}));
    const DvrConnectionInfo connected = entry(a.dvrId);
    EXPECT_TRUE(connected.connected);
    EXPECT_TRUE(connected.connectCompleted);
    EXPECT_EQ(connected.is64Bit, 1);
    EXPECT_FALSE(entry(b.dvrId).connected);
    // The store holds the password enciphered, so this equality shows that it was deciphered
    // before it was sent.
    EXPECT_EQ(loginAuthorization(recordPath("a")), QByteArray("ops:s3cret").toBase64().toStdString());
}

TEST_F(ConnectAtStart, ARecorderListedTwiceLogsInOnceAndAListedOneWithoutItsFileIsLeftOut) {
    RecorderEmulatorProcess accepting(acceptingOptions(recordPath("a")));
    StoredRecorder a{.port = accepting.port()};
    store({&a});
    const QUuid ghost = QUuid::createUuid();
    RecorderStore recorderStore;
    // The list now names A, the ghost and A again, but only A has a recorder file. One entry and
    // one login must remain, and the index of the ghost is -1.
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
    // The letter in the middle takes two bytes in UTF-8, so the password has 200 + 1 + 54 = 255
    // characters but 200 + 2 + 54 = 256 bytes. A limit counted in characters would let it through.
    StoredRecorder longPassword{.port = emulator.port(),
                                .password = std::string(200, 'p') + "ä" + std::string(54, 'q')};
    StoredRecorder fitting{.port = emulator.port(), .password = "s3cret"};
    // Both entries point to the same emulator, so the single login counted below must be that of
    // the fitting one. The long password comes first and is therefore "Recorder 0" in the log.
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

// A listed recorder whose file a damaged disk or another program left unusable: the file is kept aside as it
// was and named to the operator, the recorder left out, and the others connect as before.
struct DamagedRecorderFileCase {
    // Becomes the last part of the test's name, so it may hold only letters, digits and
    // underscores.
    const char* name;
    // A std::string rather than a C string, since the damaged content can include zero bytes.
    std::string bytes;
    // When true, a folder takes the place of the recorder file and the bytes are not used.
    bool folder;
};

// GoogleTest calls this to print the parameter; otherwise it would print the raw bytes of the
// struct.
void PrintTo(const DamagedRecorderFileCase& damagedCase, std::ostream* out) {
    *out << damagedCase.name;
}

class DamagedRecorderFile : public ConnectAtStart,
                            public ::testing::WithParamInterface<DamagedRecorderFileCase> {};

TEST_P(DamagedRecorderFile, IsKeptAsideReportedAndLeftOut) {
    RecorderEmulatorProcess accepting(acceptingOptions(recordPath("a")));
    // Both recorders share one emulator, so the login count of 1 at the end shows that the damaged
    // one was not tried.
    StoredRecorder damaged{.port = accepting.port()};
    StoredRecorder a{.port = accepting.port()};
    store({&damaged, &a});
    const std::string path = recorderFile(damaged.dvrId);
    std::filesystem::remove(path);
    if (GetParam().folder) {
        // The folder gets something inside, so the check below can tell that it was moved as a
        // whole and not replaced by an empty one.
        std::filesystem::create_directories(path + "/inside");
    } else {
        std::ofstream(path, std::ios::binary) << GetParam().bytes;
    }
    // Notices are kept outside the fixture, so those left by earlier steps are taken away here;
    // otherwise the count of one below would not hold.
    DamagedDataFiles::takeNotices();

    ASSERT_NE(start(), nullptr);
    ASSERT_TRUE(log.waitFor("deviceConnected", a.dvrId));

    EXPECT_EQ(manager->getIndexByUUID(damaged.dvrId), -1);
    ASSERT_EQ(manager->getDvrConnectionInfoList().size(), 1);
    const QStringList notices = DamagedDataFiles::takeNotices();
    ASSERT_EQ(notices.size(), 1);
    EXPECT_TRUE(notices[0].contains(QString::fromStdString(path + ".damaged"))) << notices[0].toStdString();
    if (GetParam().folder) {
        EXPECT_TRUE(std::filesystem::is_directory(path + ".damaged/inside"));
    } else {
        // Read in binary, so that the comparison covers the bytes exactly as they were written.
        std::ifstream kept(path + ".damaged", std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), std::istreambuf_iterator<char>()),
                  GetParam().bytes);
    }
    EXPECT_EQ(requestsTo(recordPath("a"), "/Login"), 1);
}

// The random bytes are given with their length of 10 because the fourth one is zero; without the
// length the string would end after three bytes.
INSTANTIATE_TEST_SUITE_P(
    Files, DamagedRecorderFile,
    ::testing::Values(DamagedRecorderFileCase{"RandomBytes",
                                              std::string("\x8f\x01\xff\0=\x7fQ\x02\n\x90", 10), false},
                      DamagedRecorderFileCase{"CutShortBeforeItsPort", "[DVR]\nip=127.0.0.1\npo", false},
                      DamagedRecorderFileCase{"NoAddress", "[DVR]\nport=80\nusername=ops\n", false},
                      DamagedRecorderFileCase{"AFolder", "", true}),
    [](const ::testing::TestParamInfo<DamagedRecorderFileCase>& info) {
        return std::string(info.param.name);
    });

// A password that the key of "security.ini" cannot read (that file damaged, or the line garbled) is a local
// fault: the recorder is listed and named to the operator, but never logged in to with a wrong password, at
// the start or at any check, so that its account is not locked.
TEST_F(ConnectAtStart, APasswordTheKeyCannotReadIsNeverTriedAtTheRecorder) {
    RecorderEmulatorProcess unread(acceptingOptions(recordPath("b")));
    RecorderEmulatorProcess accepting(acceptingOptions(recordPath("a")));
    StoredRecorder b{.port = unread.port()};
    StoredRecorder a{.port = accepting.port()};
    store({&b, &a});
    const std::string path = recorderFile(b.dvrId);
    // Writes the recorder file anew with a password enciphered under a different key. Address,
    // port and user name remain readable, so the recorder can still be listed and only its
    // password is lost.
    std::ofstream(path, std::ios::trunc)
        << "[DVR]\nip=127.0.0.1\nport=" << b.port
        << "\nusername=ops\npassword=" << TextCipher(0x1122334455667788).encipherText("s3cret").toStdString()
        << "\nservername=B\n";
    DamagedDataFiles::takeNotices();

    // The check interval makes the manager look for the recorder again and again, so the test
    // covers the later checks as well as the start.
    ASSERT_NE(start(kCheckInterval), nullptr);
    ASSERT_TRUE(log.waitFor("deviceConnected", a.dvrId));
    // The check looked for the recorder several times, and each time left the login alone.
    ASSERT_TRUE(testsupport::waitUntil(
        [&] { return requestsTo(recordPath("b"), "/webFile.txt", "GET") >= 3; }, std::chrono::seconds(60)));

    // At least three probes have reached the recorder by now, so the missing login is not just a
    // matter of too little time.
    EXPECT_EQ(requestsTo(recordPath("b"), "/Login"), 0);
    const DvrConnectionInfo listed = entry(b.dvrId);
    EXPECT_EQ(listed.dvrId, b.dvrId);
    EXPECT_TRUE(listed.passwordUnreadable);
    EXPECT_FALSE(listed.connected);
    const QStringList notices = DamagedDataFiles::takeNotices();
    // One notice in spite of the repeated checks, and it has to name both the recorder's file and
    // the key's file.
    ASSERT_EQ(notices.size(), 1);
    EXPECT_TRUE(notices[0].contains(QString::fromStdString(path))) << notices[0].toStdString();
    EXPECT_TRUE(notices[0].contains(QStringLiteral("security.ini"))) << notices[0].toStdString();
}

// The stand-in's answers to the setup tree's four queries, for every settings service.
void scriptRecorderDetails(testsupport::SettingLibraryStandIn& settings) {
    SettingScript information;
    // For an Action the answer goes into the first record, for the Get scripts below into the
    // second. The texts are put 32 bytes apart, at 0, 32 and 64.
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
    // The list comes in two steps: this answer gives the number of users and their ids, and the
    // next one fills in their accounts and rights.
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
        // The two names differ only in case and have different rights. A match that ignored case
        // would stop at "Ops" and report systemSetting instead of camera.
        putText(entries[0].account.userName, 0, "Ops");
        entries[0].rights.systemSetting = 1;
        putText(entries[1].account.userName, 0, "ops");
        entries[1].rights.camera = 1;
        // The count is set above the 36 places of userCameraRight, so the test also shows that the
        // client keeps to its own array.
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
    // No answers are scripted here, yet the recorder must still be reported as connected, so
    // missing details do not undo the login.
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

    // Nothing is selected yet, so the null id leads to no recorder and the name is empty, although
    // A is connected.
    EXPECT_EQ(setupTree.getDeviceServerName(QUuid()), "");
    setCurrentSetupDevice(a.dvrId);
    EXPECT_EQ(setupTree.getDeviceServerName(QUuid()), "Lobby");
    // The selection is not part of the fixture, so it is cleared for the tests that follow in the
    // same process.
    setCurrentSetupDevice(QUuid());
}

} // namespace
} // namespace managertest
