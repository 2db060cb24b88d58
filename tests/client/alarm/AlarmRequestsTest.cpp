// The sensor, relay and camera-sensor requests as the settings library's stand-in sees them, over the real
// command gate and connection manager with emulator A connected: what goes out, and what nothing sends.
#include <QElapsedTimer>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "QtMessageCapture.h"
#include "SetupRequestFixture.h"
#include "core/ServiceNumbers.h"
#include "interface/setup/alarm/IfAlarmRelay.h"
#include "interface/setup/alarm/IfAlarmSensor.h"
#include "interface/setup/alarm/IfCameraSensor.h"

namespace setuptest {
namespace {

template <typename Record> bool allZero(const Record& record) {
    const Record zero{};
    return std::memcmp(&record, &zero, sizeof(Record)) == 0;
}

template <typename Record> void scribble(Record& record) {
    std::memset(&record, 0x5a, sizeof(Record));
}

class AlarmRequests : public SetupRequestFixture {
protected:
    // Takes the handle and gives it back at once, so the result serves only as a key for scripts
    // and comparisons while the service stays free for the request under test. A null handle means
    // nothing was taken, so nothing is returned.
    KyvHandle serviceOfA(int service) {
        KyvHandle handle = manager->getServiceHandle(a.dvrId, service, true);
        if (handle != nullptr) {
            manager->returnServiceHandle(a.dvrId, service);
        }
        return handle;
    }
};

TEST_F(AlarmRequests, WithoutAServiceHandleNothingIsSentAndTheRecordsStayCleared) {
    const struct {
        const char* name;
        std::function<QUuid()> recorder;
    } rows[] = {
        {"a recorder that is not listed", [] { return QUuid::createUuid(); }},
        {"A after its disconnect",
         [this] {
             // Runs only when the loop reaches this row, so A is still connected during the first
             // one. The wait lets the disconnect finish before the requests start.
             manager->disconnectDevice(manager->getIndexByUUID(a.dvrId));
             EXPECT_TRUE(log.waitFor("deviceDisconnected", a.dvrId));
             return a.dvrId;
         }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const QUuid recorder = row.recorder();
        IfAlarmSensor sensor(true);
        IfAlarmRelay relay(true);
        StatusWordRecord sensorStates;
        scribble(sensorStates);
        scribble(*sensor.getData());
        StatusWordRecord relayStates;
        scribble(relayStates);
        // The relay read is held to a different rule from the sensor reads: without a handle it
        // leaves the caller's record as it was, so the comparison is with this copy and not with
        // zero.
        const StatusWordRecord relayStatesBefore = relayStates;

        EXPECT_EQ(sensor.getSensorStatus(&sensorStates, recorder), 0);
        sensor.getSensorSetting(recorder);
        EXPECT_EQ(relay.getRelayStatus(&relayStates, recorder), 0);

        EXPECT_TRUE(allZero(sensorStates));
        EXPECT_TRUE(allZero(*sensor.getData()));
        EXPECT_EQ(std::memcmp(&relayStates, &relayStatesBefore, sizeof(relayStates)), 0);
        EXPECT_TRUE(newCalls().empty());
    }
}

TEST_F(AlarmRequests, NoCameraOrNoRecordSendsNothing) {
    IfCameraSensor camera(false);
    EXPECT_TRUE(allZero(*camera.getData()));
    // Non-zero values, because this refusal must keep the record: with no sensor number set,
    // getSensorStatus() returns before it clears anything.
    camera.getData()->summary = 3;
    camera.getData()->entries[2] = 1;
    const StatusWordRecord before = *camera.getData();
    StatusWordRecord states{2, {1, 1}};

    EXPECT_EQ(camera.getSensorStatus(a.dvrId), 0);
    // This call has no result to check; that it sent nothing is seen from the empty call list at
    // the end.
    camera.triggerRelay(&states, a.dvrId);
    IfAlarmSensor sensor(false);
    EXPECT_EQ(sensor.getSensorStatus(nullptr, a.dvrId), 0);
    IfAlarmRelay relay(false);
    EXPECT_EQ(relay.getRelayStatus(nullptr, a.dvrId), 0);

    EXPECT_EQ(std::memcmp(camera.getData(), &before, sizeof(before)), 0);
    EXPECT_TRUE(newCalls().empty());
}

TEST_F(AlarmRequests, ABusySettingsServiceFailsAtOnceWhileRelayStatesComeOverTheToolService) {
    const KyvHandle toolService = serviceOfA(kToolService);
    ASSERT_NE(toolService, nullptr);
    SettingScript relayStates = SettingScript::answering(KYVCODE_S_OKAY);
    // Sets just the summary and the second entry. The record was scribbled with 0x5a, so the zero
    // expected later in entries[0] can only come from the request clearing the record before the
    // call.
    relayStates.fill = [](void* first, void*) {
        auto* states = static_cast<StatusWordRecord*>(first);
        states->summary = 2;
        states->entries[1] = 1;
    };
    settings.script(SettingExport::Action, toolService, 94, relayStates);
    IfAlarmSensor sensor(true);
    IfAlarmRelay relay(true);
    scribble(*sensor.getData());
    StatusWordRecord states;
    scribble(states);

    // Taking the handle without returning it makes the settings service busy for both requests
    // below.
    ASSERT_EQ(manager->getServiceHandle(a.dvrId, kSettingsService, true), settingsService);
    QElapsedTimer clock;
    clock.start();
    sensor.getSensorSetting(a.dvrId);
    const qint64 elapsed = clock.elapsed();
    const int relayResult = relay.getRelayStatus(&states, a.dvrId);
    // Given back before the checks, so that a failing ASSERT cannot leave the test with the
    // service still held.
    manager->returnServiceHandle(a.dvrId, kSettingsService);

    // Far below any wait for the held service, yet loose enough for a loaded sanitizer build.
    EXPECT_LT(elapsed, 1000);
    EXPECT_TRUE(allZero(*sensor.getData()));
    EXPECT_EQ(relayResult, 1);
    const std::vector<SettingCall> calls = newCalls();
    // The relay read is the only call: the sensor read found its service taken and never reached
    // the library.
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].function, SettingExport::Action);
    EXPECT_EQ(calls[0].handle, toolService);
    EXPECT_EQ(calls[0].id, 94);
    EXPECT_EQ(calls[0].first, &states);
    EXPECT_EQ(calls[0].second, nullptr);
    EXPECT_EQ(states.summary, 2);
    EXPECT_EQ(states.entries[0], 0);
    EXPECT_EQ(states.entries[1], 1);
}

TEST_F(AlarmRequests, AThrowingRelayStateReadReturnsAndGivesTheToolServiceBack) {
    const KyvHandle toolService = serviceOfA(kToolService);
    ASSERT_NE(toolService, nullptr);
    settings.script(SettingExport::Action, toolService, 94, SettingScript::throwing());
    IfAlarmRelay relay(false);
    StatusWordRecord states{};

    EXPECT_EQ(relay.getRelayStatus(&states, a.dvrId), 0);

    EXPECT_EQ(newCalls().size(), 1u);
    // The exception must not skip the return of the handle; getting the same one again shows the
    // tool service is free. The single call counted above shows that the zero result came from the
    // throwing call and not from an early refusal.
    EXPECT_EQ(serviceOfA(kToolService), toolService);
}

TEST_F(AlarmRequests, EachRequestHasItsServiceIdAndRecords) {
    const KyvHandle cameraService = serviceOfA(kCameraService);
    ASSERT_NE(cameraService, nullptr);
    IfAlarmSensor sensor(true);
    IfAlarmRelay relay(true);
    IfCameraSensor camera(false);
    camera.setSensorNumber(5);
    StatusWordRecord sensorStates{};
    StatusWordRecord relayStates{2, {1, 0}};
    StatusWordRecord cameraRelays{1, {1}};
    SettingScript cameraNumber;
    // The camera requests pass the sensor number through the first pointer. Copying its four bytes
    // during the call lets the test check the value afterwards without relying on that memory
    // still being there.
    cameraNumber.firstCopySize = sizeof(int32_t);
    settings.script(SettingExport::Action, cameraService, 88, cameraNumber);
    settings.script(SettingExport::Action, cameraService, 95, cameraNumber);

    // Each row holds one request and the call it must produce. The expected buffers are addresses
    // taken while the table is built, so a request has to hand over the object's own record or the
    // caller's, not a copy. The null first pointer in the two camera rows is not compared; their
    // number is checked instead.
    const struct {
        const char* name;
        std::function<void()> run;
        SettingExport function;
        KyvHandle handle;
        int id;
        const void* first;
        const void* second;
    } rows[] = {
        {"sensor settings read", [&] { sensor.getSensorSetting(a.dvrId); }, SettingExport::Get,
         settingsService, 1420000, nullptr, sensor.getData()},
        {"sensor settings write", [&] { sensor.setSensorSetting(a.dvrId); }, SettingExport::Set,
         settingsService, 1420000, nullptr, sensor.getData()},
        {"relay settings read", [&] { relay.getRelaySetting(a.dvrId); }, SettingExport::Get, settingsService,
         1430000, nullptr, relay.getData()},
        {"relay settings write", [&] { relay.setRelaySetting(a.dvrId); }, SettingExport::Set, settingsService,
         1430000, nullptr, relay.getData()},
        {"sensor states", [&] { sensor.getSensorStatus(&sensorStates, a.dvrId); }, SettingExport::Action,
         settingsService, 93, &sensorStates, nullptr},
        {"relay switch", [&] { relay.setRelayStatus(&relayStates, a.dvrId); }, SettingExport::Action,
         settingsService, 96, &relayStates, nullptr},
        {"camera sensor states", [&] { camera.getSensorStatus(a.dvrId); }, SettingExport::Action,
         cameraService, 88, nullptr, camera.getData()},
        {"camera relay switch", [&] { camera.triggerRelay(&cameraRelays, a.dvrId); }, SettingExport::Action,
         cameraService, 95, nullptr, &cameraRelays},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // The call list grows from row to row, so the count before the run shows that this row
        // added exactly one call and that the last entry belongs to it.
        const size_t before = newCalls().size();
        row.run();
        const std::vector<SettingCall> calls = newCalls();
        ASSERT_EQ(calls.size(), before + 1);
        const SettingCall& call = calls.back();
        EXPECT_EQ(call.function, row.function);
        EXPECT_EQ(call.handle, row.handle);
        EXPECT_EQ(call.id, row.id);
        EXPECT_EQ(call.second, row.second);
        if (row.handle == cameraService) {
            int32_t number = -1;
            ASSERT_EQ(call.firstBytes.size(), sizeof(number));
            std::memcpy(&number, call.firstBytes.data(), sizeof(number));
            // The number given to setSensorNumber() goes out unchanged, with no shift between
            // counting from zero and from one.
            EXPECT_EQ(number, 5);
        } else {
            EXPECT_EQ(call.first, row.first);
        }
    }
}

TEST_F(AlarmRequests, TheSensorAndRelayClassesAnnounceThemselvesAsTraces) {
    testsupport::QtMessageCapture traces;
    IfAlarmSensor sensor(true);
    IfAlarmRelay relay(false);
    IfCameraSensor camera(true);

    QStringList announced = traces.messages().filter(QStringLiteral("initDataStructure"));
    // Joining the lines checks their number, order and text at once. The camera-sensor object is
    // built as well to show that it adds no line of its own.
    EXPECT_EQ(announced.join('|'), "IfAlarmSensor initDataStructure|IfAlarmRelay initDataStructure");
}

TEST_F(AlarmRequests, AFailedStatusReadGivesTheLibrarysCodeAndAClearedRecord) {
    const KyvHandle cameraService = serviceOfA(kCameraService);
    settings.script(SettingExport::Action, settingsService, 93, SettingScript::answering(KYVCODE_E_FAILURE));
    settings.script(SettingExport::Action, cameraService, 88, SettingScript::answering(KYVCODE_E_FAILURE));
    IfAlarmSensor sensor(true);
    IfCameraSensor camera(true);
    // Zero counts as a set sensor number. Without this call the camera request would end early
    // with 0 and never meet the scripted failure.
    camera.setSensorNumber(0);
    StatusWordRecord states;
    scribble(states);
    scribble(*camera.getData());

    EXPECT_EQ(sensor.getSensorStatus(&states, a.dvrId), KYVCODE_E_FAILURE);
    EXPECT_EQ(camera.getSensorStatus(a.dvrId), KYVCODE_E_FAILURE);

    // Both records were scribbled before the calls, so a failed read must not leave old contents
    // that a caller could take for current states.
    EXPECT_TRUE(allZero(states));
    EXPECT_TRUE(allZero(*camera.getData()));
}

} // namespace
} // namespace setuptest
