// The network, configuration and user requests as the settings library sees them, a request on a busy
// service, and the conversions of the recorder's time values.
#include <QCursor>
#include <QGuiApplication>
#include <QProcess>

#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#include "SetupRequestFixture.h"
#include "core/CurrentSetupDevice.h"
#include "interface/setup/common/IfSystemConfiguration.h"
#include "interface/setup/common/IfSystemHardwareDevice.h"
#include "interface/setup/common/IfSystemInformation.h"
#include "interface/setup/common/IfSystemNetwork.h"
#include "interface/setup/common/IfUserSetting.h"

namespace setuptest {
namespace {

using Names = std::vector<std::string>;

bool waitCursorShown() {
    const QCursor* cursor = QGuiApplication::overrideCursor();
    // Qt gives null when no override cursor is set, which counts as not shown here.
    return cursor != nullptr && cursor->shape() == Qt::WaitCursor;
}

// Notes whether the wait cursor was shown while the library served the request.
SettingScript cursorProbe(std::optional<bool>& shown, int result = 1) {
    SettingScript script = SettingScript::answering(static_cast<KyvCode>(result));
    // The cursor has to be sampled inside the call, because it may be restored by the time the
    // request returns. The result is written through a reference, so the optional must outlive the
    // script; it stays empty when the request is never made.
    script.fill = [&shown](void*, void*) { shown = waitCursorShown(); };
    return script;
}

class SystemRequests : public SetupRequestFixture {};

// Runs the same request twice, first while the test itself holds the service handle and then after
// it is returned. The first must fail with 0 instead of waiting, make no library call and leave
// the record byte for byte as it was.
TEST_F(SystemRequests, ARequestOnABusyServiceFailsAtOnceAndLeavesTheRecord) {
    auto network = std::make_unique<IfSystemNetwork>();
    std::memcpy(network->getRecord()->serverName, "before", 7);
    // The answer is scripted before the busy attempt, so a request that slipped through would show
    // up as "after" in the record.
    answer(SettingExport::Get, 1200000, 1, [](void*, void* record) {
        std::memcpy(static_cast<NetworkSettingRecord*>(record)->serverName, "after", 6);
    });
    const NetworkSettingRecord before = *network->getRecord();

    // Getting the very handle that SetUp() saw proves that the service being blocked is the one
    // getNetwork() needs.
    ASSERT_EQ(manager->getServiceHandle(a.dvrId, 4, true), settingsService);
    network->getNetwork(a.dvrId);
    manager->returnServiceHandle(a.dvrId, 4);

    EXPECT_EQ(network->lastResult(), 0);
    EXPECT_TRUE(newCalls().empty());
    EXPECT_EQ(std::memcmp(&before, network->getRecord(), sizeof(before)), 0);

    network->getNetwork(a.dvrId);

    EXPECT_EQ(network->lastResult(), 1);
    const SettingCall call = onlyCall(SettingExport::Get, 1200000);
    EXPECT_EQ(call.handle, settingsService);
    EXPECT_EQ(call.first, nullptr);
    EXPECT_EQ(call.second, network->getRecord());
    EXPECT_STREQ(network->getRecord()->serverName, "after");
}

TEST_F(SystemRequests, ANullRecorderIsTheOneSelectedInTheSetupTree) {
    auto network = std::make_unique<IfSystemNetwork>();

    // Nothing is selected yet, since TearDown() clears the selection between tests, so the request
    // has no recorder to go to and must not reach the library.
    network->getNetwork();
    EXPECT_TRUE(newCalls().empty());

    setCurrentSetupDevice(a.dvrId);
    network->getNetwork();
    EXPECT_EQ(callNames(), (Names{"get 1200000"}));
}

// Together the two calls must send one server name request and one interface request. The
// interface goes with its index 1 as the first parameter and the address of interfaces[1] as the
// second, so index and block have to match.
TEST_F(SystemRequests, AnInterfaceGoesAloneAfterTheServerNameWithoutTheWaitCursor) {
    showWaitCursors();
    std::optional<bool> cursorForName;
    std::optional<bool> cursorForInterface;
    answer(SettingExport::Set, 1200001, cursorProbe(cursorForName));
    SettingScript interfaceAnswer = cursorProbe(cursorForInterface);
    // The library gets the index by pointer, so its bytes are copied during the call; the pointer
    // may no longer be valid when the test looks at it.
    interfaceAnswer.firstCopySize = sizeof(int);
    answer(SettingExport::Set, 1210000, interfaceAnswer);
    auto network = std::make_unique<IfSystemNetwork>();

    network->setNetworkInterface(1, a.dvrId);
    network->setNetworkInterface(2, a.dvrId);

    EXPECT_EQ(callNames(), (Names{"set 1200001", "set 1210000"}));
    EXPECT_EQ(onlyCall(SettingExport::Set, 1200001).second, network->getRecord());
    const SettingCall interfaceCall = onlyCall(SettingExport::Set, 1210000);
    EXPECT_EQ(interfaceCall.second, &network->getRecord()->interfaces[1]);
    int index = -1;
    ASSERT_EQ(interfaceCall.firstBytes.size(), sizeof(index));
    std::memcpy(&index, interfaceCall.firstBytes.data(), sizeof(index));
    EXPECT_EQ(index, 1);
    // Comparing the optional with a plain bool also fails when it is empty, so these lines prove
    // that both requests were served as well as what the cursor was.
    EXPECT_EQ(cursorForName, true);
    EXPECT_EQ(cursorForInterface, false);
}

// With flag 1 the hours field holds minutes: 180 is read as 3 hours, and the 7 minutes stay. With
// flag 0 the whole bias is in the minutes field: 135 becomes 2 hours and 15 minutes. Sending has
// to restore the original pair in both cases.
TEST_F(SystemRequests, TheDaylightBiasIsSplitOnReadingAndJoinedInACopyOnSending) {
    const struct {
        int32_t unitFlag;
        int32_t hoursField;
        int32_t minutesField;
        int32_t splitHours;
        int32_t splitMinutes;
        int32_t sentHours;
        int32_t sentMinutes;
    } cases[] = {
        {1, 180, 7, 3, 7, 180, 7},
        {0, 0, 135, 2, 15, 0, 135},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.unitFlag);
        answer(SettingExport::Get, 1300000, 1, [c](void*, void* record) {
            DaylightTimeBlock& daylight = static_cast<SystemConfigurationRecord*>(record)->daylightTime;
            daylight.mode = c.unitFlag;
            daylight.biasHours = c.hoursField;
            daylight.biasMinutes = c.minutesField;
        });
        SettingScript sent;
        sent.secondCopySize = sizeof(DaylightTimeBlock);
        answer(SettingExport::Set, 1300003, sent);
        auto configuration = std::make_unique<IfSystemConfiguration>();
        const size_t callsBefore = newCalls().size();

        configuration->getConfiguration(a.dvrId);
        // This refers to the live record and is not a copy, so the last check of the loop sees
        // whether sending changed it.
        const DaylightTimeBlock& split = configuration->getConfigurationRecord()->daylightTime;
        EXPECT_EQ(split.biasHours, c.splitHours);
        EXPECT_EQ(split.biasMinutes, c.splitMinutes);
        configuration->setGeneralSetting(a.dvrId);
        // Sending twice shows that the joining happens in a copy. If it were done in the record,
        // the first send would leave 180 in the hours and the second would send 180 * 60 = 10800.
        configuration->setGeneralSetting(a.dvrId);

        std::vector<SettingCall> calls = newCalls();
        calls.erase(calls.begin(), calls.begin() + static_cast<std::ptrdiff_t>(callsBefore));
        // Reading makes 2 calls, the configuration and the time, and each of the two sends makes
        // 3, so the sends begin at positions 2 and 5.
        ASSERT_EQ(calls.size(), 8u);
        EXPECT_EQ(calls[0].id, 1300000);
        EXPECT_EQ(calls[1].id, 76);
        EXPECT_EQ(configuration->getTimeRecord()->type, KYV_TIME_WINDOWS);
        for (size_t apply : {2u, 5u}) {
            EXPECT_EQ(calls[apply].id, 1300003);
            EXPECT_EQ(calls[apply + 1].id, 1300004);
            EXPECT_EQ(calls[apply + 2].id, 1300005);
            DaylightTimeBlock block{};
            ASSERT_EQ(calls[apply].secondBytes.size(), sizeof(block));
            std::memcpy(&block, calls[apply].secondBytes.data(), sizeof(block));
            EXPECT_EQ(block.biasHours, c.sentHours);
            EXPECT_EQ(block.biasMinutes, c.sentMinutes);
        }
        EXPECT_EQ(split.biasHours, c.splitHours);
    }
}

// Checks which part of the record each action hands over. The sets pass addresses inside the live
// record, so the expected pointers are those of its members.
TEST_F(SystemRequests, ConfigurationActionsSendTheirBlocks) {
    auto configuration = std::make_unique<IfSystemConfiguration>();
    SystemConfigurationRecord* record = configuration->getConfigurationRecord();
    SettingScript resetAnswer;
    resetAnswer.firstCopySize = sizeof(int32_t);
    answer(SettingExport::Action, 198, resetAnswer);

    configuration->setDateTimeSetting(true, a.dvrId);
    configuration->setDateTimeSetting(false, a.dvrId);
    configuration->synchronizeTimeNow(0, 0, QString(), a.dvrId);
    configuration->setBackupSchedule(a.dvrId);
    configuration->resetToDefault(a.dvrId);
    configuration->rebootDevice(a.dvrId);

    // Action 79 appears once, ahead of the first pair of sets, because only the call with true
    // sends the time; the call with false goes straight to its two blocks.
    EXPECT_EQ(callNames(), (Names{"action 79", "set 1300001", "set 1300002", "set 1300001", "set 1300002",
                                  "action 80", "action 76", "set 1320000", "action 198", "action 199"}));
    const std::vector<SettingCall> calls = newCalls();
    EXPECT_EQ(calls[0].first, configuration->getTimeRecord());
    EXPECT_EQ(calls[1].second, &record->languageVideo);
    EXPECT_EQ(calls[2].second, &record->timeServer);
    EXPECT_EQ(calls[5].first, &record->timeServer);
    EXPECT_EQ(calls[6].first, configuration->getTimeRecord());
    EXPECT_EQ(configuration->getTimeRecord()->type, KYV_TIME_WINDOWS);
    EXPECT_EQ(calls[7].second, &record->backup);
    // The reset parameter is a 32-bit 1, which lies in memory with its low byte first.
    EXPECT_EQ(calls[8].firstBytes, (std::vector<uint8_t>{1, 0, 0, 0}));
    EXPECT_EQ(calls[9].first, nullptr);
    EXPECT_EQ(calls[9].second, nullptr);
}

// Refuses one request per case and checks that the save still sends all its blocks and returns the
// refused code, even though later blocks succeed. A code of 0 is a failure too and must not be
// replaced by the 1 of a later block.
TEST_F(SystemRequests, ConfigurationSavesSendEveryBlockAndReportTheFirstFailure) {
    const struct {
        int refusedId;
        SettingExport refusedBy;
        int code;
    } cases[] = {
        {0, SettingExport::Set, 1},
        {79, SettingExport::Action, 4001503},
        {1300001, SettingExport::Set, 0},
        {1300002, SettingExport::Set, 4001503},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.refusedId);
        // Scripts stay in place from one case to the next, so all the answers are set back to okay
        // before the new refusal is added.
        for (int id : {1300001, 1300002, 1300003, 1300004, 1300005}) {
            answer(SettingExport::Set, id, SettingScript::answering(KYVCODE_S_OKAY));
        }
        answer(SettingExport::Action, 79, SettingScript::answering(KYVCODE_S_OKAY));
        if (c.refusedId != 0) {
            answer(c.refusedBy, c.refusedId, SettingScript::answering(static_cast<KyvCode>(c.code)));
        }
        // The same id in the general settings' range: 1300001 -> 1300003, 1300002 -> 1300004.
        const int generalId = c.refusedId >= 1300001 ? c.refusedId + 2 : 1300005;
        // Action 79 belongs to the date and time save alone, so for that case the general settings
        // keep their okay answers and are expected to return 1.
        if (c.refusedId != 0 && c.refusedId != 79) {
            answer(SettingExport::Set, generalId, SettingScript::answering(static_cast<KyvCode>(c.code)));
        }
        auto configuration = std::make_unique<IfSystemConfiguration>();
        // The call log grows over all the cases, so the mark limits the comparison below to the
        // calls of this one.
        markCalls();

        EXPECT_EQ(configuration->setDateTimeSetting(true, a.dvrId), c.code);
        EXPECT_EQ(configuration->setGeneralSetting(a.dvrId), c.refusedId == 79 ? 1 : c.code);

        EXPECT_EQ(callNamesSinceMark(), (Names{"action 79", "set 1300001", "set 1300002", "set 1300003",
                                               "set 1300004", "set 1300005"}));
    }
}

// The device list follows the header and then list order of the disks: a result of 0 stops after
// the header and leaves a count of 0, and a count of 999 is cut to the capacity of 256.
TEST_F(SystemRequests, PosDevicesFollowTheListProtocolAndInformationIsClearedFirst) {
    auto hardware = std::make_unique<IfSystemHardwareDevice>();
    PosDeviceTableRecord* list = hardware->getPosDeviceListRecord();
    answer(SettingExport::Get, 1410001, 0, [](void*, void*) {});
    hardware->getPosDeviceList(a.dvrId);
    EXPECT_EQ(callNames(), (Names{"get 1410001"}));
    EXPECT_EQ(list->posDevices.count, 0);

    answer(SettingExport::Get, 1410001, 1,
           [](void*, void* header) { static_cast<SettingListHeader*>(header)->count = 999; });
    hardware->getPosDeviceList(a.dvrId);
    EXPECT_EQ(list->posDevices.capacity, 256);
    EXPECT_EQ(list->posDevices.count, 256);
    // Looking for exactly one list request also confirms that the failed attempt before it sent
    // none.
    EXPECT_EQ(onlyCall(SettingExport::Get, 1410000).second, list);

    auto* entry = static_cast<PosDeviceRecord*>(list->posDevices.entries) + 3;
    hardware->setPosDevice(entry, a.dvrId);
    EXPECT_EQ(onlyCall(SettingExport::Set, 1410002).first, entry);
    EXPECT_EQ(onlyCall(SettingExport::Set, 1410002).second, entry);

    auto information = std::make_unique<IfSystemInformation>();
    // The field is filled with a visible pattern first, so that the all-zero bytes captured below
    // can only come from the record being cleared before it is sent.
    std::memset(information->getRecord()->temperature, 'x', sizeof(information->getRecord()->temperature));
    SettingScript informationAnswer;
    informationAnswer.firstCopySize = sizeof(SystemInformationRecord);
    answer(SettingExport::Action, 92, informationAnswer);
    information->getSystemInformation(a.dvrId);
    const SettingCall call = onlyCall(SettingExport::Action, 92);
    EXPECT_EQ(call.first, information->getRecord());
    EXPECT_EQ(call.firstBytes, std::vector<uint8_t>(sizeof(SystemInformationRecord), 0));
}

class UserRequests : public SetupRequestFixture {
protected:
    void SetUp() override {
        SetupRequestFixture::SetUp();
        users = std::make_unique<IfUserSetting>();
    }

    std::unique_ptr<IfUserSetting> users;
};

// Differs from the disk and device lists: a header result of 0 does not stop the reading here, and
// the entries are still requested. Among these cases just 1005 ends it.
TEST_F(UserRequests, OnlyAnOutOfMemoryAnswerEndsTheUserListEarly) {
    // With a main window in place a wait cursor could be shown, so a false from the probe means
    // that the request did not ask for one.
    showWaitCursors();
    const struct {
        int headerResult;
        Names calls;
    } cases[] = {
        {1005, {"get 4000001"}},
        {0, {"get 4000001", "get 4000000"}},
        {1, {"get 4000001", "get 4000000"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.headerResult);
        std::optional<bool> cursorForList;
        answer(SettingExport::Get, 4000001, SettingScript::answering(static_cast<KyvCode>(c.headerResult)));
        answer(SettingExport::Get, 4000000, cursorProbe(cursorForList));
        const size_t callsBefore = newCalls().size();

        users->getUserList(a.dvrId);

        Names names = callNames();
        names.erase(names.begin(), names.begin() + static_cast<std::ptrdiff_t>(callsBefore));
        EXPECT_EQ(names, c.calls);
        // For 1005 the list request is never made, so the probe does not run and its optional must
        // still be empty.
        EXPECT_EQ(cursorForList, c.headerResult == 1005 ? std::nullopt : std::optional<bool>(false));
        EXPECT_EQ(users->getRecord()->capacity, 256);
    }
}

// The capacity is both offered by the client and overwritten by the answer. The 16 is returned and
// also stays in the record, whereas getUserList() leaves 256 there when the answer does not change
// it.
TEST_F(UserRequests, TheMaximumIsWhatTheRecorderWritesIntoTheCapacity) {
    answer(SettingExport::Get, 4000001, 1,
           [](void*, void* header) { static_cast<SettingListHeader*>(header)->capacity = 16; });

    EXPECT_EQ(users->getMaxUserCount(a.dvrId), 16);
    EXPECT_EQ(users->getRecord()->capacity, 16);
}

// Indexes run from 0 to 255 once the count of 300 is cut to 256. Index 5 is therefore the sixth
// entry, while 256 and -1 must send nothing; otherwise the lookups below would find two calls for
// one export.
TEST_F(UserRequests, UsersAreReadAndSentAsTheEntryAtTheirIndex) {
    answer(SettingExport::Get, 4000001, 1,
           [](void*, void* header) { static_cast<SettingListHeader*>(header)->count = 300; });
    users->getUserList(a.dvrId);
    EXPECT_EQ(users->getRecord()->count, 256);

    users->getUser(5, a.dvrId);
    users->setUser(5, a.dvrId);
    users->getUser(256, a.dvrId);
    users->setUser(-1, a.dvrId);

    auto* sixth = static_cast<UserEntry*>(users->getRecord()->entries) + 5;
    for (SettingExport function : {SettingExport::Get, SettingExport::Set}) {
        const SettingCall call = onlyCall(function, 4100000);
        // The entry serves as both parameters, for reading as well as for sending, so the library
        // works directly in the user list.
        EXPECT_EQ(call.first, sixth);
        EXPECT_EQ(call.second, sixth);
    }
}

// What Python makes of the seconds since 1970, as the recorder's clock is shown.
QString pythonUtcText(int64_t seconds) {
    // A separate program gives the expected text, so a mistake in the conversion under test cannot
    // repeat itself in the expectation. The output is trimmed because print adds a line break.
    QProcess python;
    python.start(
        QStringLiteral("python3"),
        {QStringLiteral("-c"), QStringLiteral("import datetime; print(datetime.datetime.fromtimestamp(%1, "
                                              "datetime.timezone.utc).strftime('%Y/%m/%d %H:%M:%S'))")
                                   .arg(seconds)});
    EXPECT_TRUE(python.waitForFinished(30000));
    return QString::fromUtf8(python.readAllStandardOutput()).trimmed();
}

TEST(DeviceTime, BothFormsReadAsTheSameUtcText) {
    const QString expected = pythonUtcText(1700000000);
    // An empty text would mean that Python gave no answer, and comparing against it would say
    // nothing about the conversion.
    ASSERT_FALSE(expected.isEmpty());
    // The same moment in steps of 100 ns since 1601: (1700000000 + 11644473600) * 10000000. The
    // upper 32 bits go into high and the lower 32 into low.
    const uint64_t fileTime = 133444736000000000ULL;
    const struct {
        KyvTime time;
        QString text;
    } cases[] = {
        {{KYV_TIME_LINUX, 1700000000, 999999}, expected},
        {{KYV_TIME_WINDOWS, static_cast<uint32_t>(fileTime >> 32), static_cast<uint32_t>(fileTime)},
         expected},
        {{KYV_TIME_LINUX, 0, 0}, QStringLiteral("1970/01/01 00:00:00")},
        {{KYV_TIME_IOS, 1700000000, 0}, QString()},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(deviceTimeToString(&c.time), c.text) << c.time.type;
    }

    // A type without a conversion must leave the date and time digits alone, but the value is
    // still set to UTC offset 0, as the last check shows.
    QDateTime kept(QDate(2001, 2, 3), QTime(4, 5, 6));
    const KyvTime other{KYV_TIME_IOS, 1, 2};
    deviceTimeToDateTime(&other, kept);
    EXPECT_EQ(kept.toString(QStringLiteral("yyyy/MM/dd hh:mm:ss")), QStringLiteral("2001/02/03 04:05:06"));
    EXPECT_EQ(kept.offsetFromUtc(), 0);
}

// The type already in the record selects the form to write, so it has to be set before the call.
// The 999 ms of the moment show what each form keeps.
TEST(DeviceTime, ADateTimeGoesIntoTheRecordsOwnForm) {
    const QDateTime moment = QDateTime::fromMSecsSinceEpoch(1700000000999LL, Qt::UTC);

    KyvTime seconds{KYV_TIME_LINUX, 0, 7};
    QDateTime input = moment;
    dateTimeToDeviceTime(&seconds, input);
    EXPECT_EQ(seconds.type, KYV_TIME_LINUX);
    EXPECT_EQ(seconds.high, 1700000000u);
    // The fraction is dropped, not rounded up to the next second, and the 7 left in low from
    // before must be cleared.
    EXPECT_EQ(seconds.low, 0u);

    KyvTime fileTime{KYV_TIME_WINDOWS, 0, 0};
    // The conversion may change the date it is given, as the local time at the end shows, so each
    // call starts from a new copy.
    input = moment;
    dateTimeToDeviceTime(&fileTime, input);
    const uint64_t steps = (static_cast<uint64_t>(fileTime.high) << 32) | fileTime.low;
    // Here the milliseconds survive: 0.999 s is 9990000 steps of 100 ns, added to the
    // 133444736000000000 of the whole second. The way back must therefore give exactly the same
    // moment.
    EXPECT_EQ(steps, 133444736009990000ULL);
    QDateTime back;
    deviceTimeToDateTime(&fileTime, back);
    EXPECT_EQ(back, moment);

    // A local time is taken as it reads, at UTC offset 0.
    QDateTime local(QDate(2023, 11, 14), QTime(22, 13, 20), Qt::LocalTime);
    dateTimeToDeviceTime(&seconds, local);
    // 22:13:20 on that day is 1700000000 when read as UTC, so this holds in whatever time zone the
    // test runs.
    EXPECT_EQ(seconds.high, 1700000000u);
    EXPECT_EQ(local.offsetFromUtc(), 0);
}

} // namespace
} // namespace setuptest
