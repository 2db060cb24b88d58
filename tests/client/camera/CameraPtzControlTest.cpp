// The live PTZ actions as the settings library's stand-in sees them on emulator A's PTZ service: the camera
// record and second parameter of each action, and a stop that waits for a busy service.
#include <QElapsedTimer>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <functional>
#include <thread>
#include <vector>

#include "SetupRequestFixture.h"
#include "core/ServiceNumbers.h"
#include "interface/setup/camera/IfCameraPtzAnalogSetting.h"
#include "interface/setup/camera/IfCameraPtzIpCamSetting.h"
#include "interface/setup/common/IfCameraPtzControl.h"

namespace setuptest {
namespace {

using CameraRecord = IfCameraPtzControl::PtzCameraRecord;

// Runs the PTZ controls against a scripted settings library and checks the calls that reach it:
// function, service handle, id and the bytes passed. The base fixture scripts the live actions on
// the PTZ service, and the derived one adds the camera service, through which the stored PTZ
// records are read and saved. Handles are taken once during setup and returned at once, since a
// service that stays held refuses moves and reads. The recorded calls accumulate within a test, so
// tests look at the growth of the list or at its last entry.
class CameraPtzControl : public SetupRequestFixture {
protected:
    void SetUp() override {
        SetupRequestFixture::SetUp();
        ptzService = manager->getServiceHandle(a.dvrId, kPtzService, true);
        ASSERT_NE(ptzService, nullptr);
        // The handle value is kept only for scripting and comparing. Keeping the service itself
        // would make it busy for the actions under test.
        manager->returnServiceHandle(a.dvrId, kPtzService);
        // Copies of the camera record and of the number that presets and speed point at.
        for (int id = 97; id <= 112; ++id) {
            SettingScript copies;
            copies.firstCopySize = sizeof(CameraRecord);
            // Ids 97 to 109 pass no second parameter, so nothing may be copied for them. From 110
            // on it points at one 32-bit number, so 4 bytes are taken.
            copies.secondCopySize = id >= 110 ? sizeof(int32_t) : 0;
            settings.script(SettingExport::Action, ptzService, id, copies);
        }
    }

    // Decodes the camera from the bytes copied during the call, not through the pointer, so later
    // changes to the control's record do not affect the result. The pair is the camera index
    // followed by the value.
    static std::pair<int32_t, int32_t> cameraOf(const SettingCall& call) {
        CameraRecord record;
        EXPECT_EQ(call.firstBytes.size(), sizeof(record));
        if (call.firstBytes.size() == sizeof(record)) {
            std::memcpy(&record, call.firstBytes.data(), sizeof(record));
        }
        return {record.cameraIndex, record.value};
    }

    // Also checks that each call is an action on the PTZ service, so it suits only tests that
    // expect no camera service calls.
    std::vector<int> sentIds() const {
        std::vector<int> ids;
        for (const SettingCall& call : newCalls()) {
            EXPECT_EQ(call.handle, ptzService);
            EXPECT_EQ(call.function, SettingExport::Action);
            ids.push_back(call.id);
        }
        return ids;
    }

    KyvHandle ptzService = nullptr;
};

// Adds the camera service. Reading and saving records goes there, while live actions such as
// saving a preset position still go to the PTZ service.
class CameraPtzSetting : public CameraPtzControl {
protected:
    void SetUp() override {
        CameraPtzControl::SetUp();
        cameraService = manager->getServiceHandle(a.dvrId, kCameraService, true);
        ASSERT_NE(cameraService, nullptr);
        manager->returnServiceHandle(a.dvrId, kCameraService);
    }

    KyvHandle cameraService = nullptr;
};

TEST_F(CameraPtzSetting, SavingAPresetsDwellTimeSendsThePresetBlockOfTheAnalogRecord) {
    IfCameraPtzAnalogSetting analog;
    // Works through the base class from here on, to show that the shared control reaches the
    // analog record and the analog ids.
    IfCameraPtzControl& control = analog;
    EXPECT_EQ(control.getSettingRecord(), analog.getRecord());
    control.setCamera(2, 1);
    SettingScript copies;
    copies.firstCopySize = sizeof(CameraRecord);
    copies.secondCopySize = sizeof(PtzPresetBlock);
    settings.script(SettingExport::Set, cameraService, 5100003, copies);

    control.setPreset(3, a.dvrId);
    // Presets are numbered from 1 but the array starts at 0, so preset 3 has its dwell time in
    // slot 2, which is the slot checked in the sent bytes.
    analog.getRecord()->presets.dwellTimes[3 - 1] = 4;
    control.setPtzPresets(a.dvrId);

    const std::vector<SettingCall> calls = newCalls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].id, 111);
    EXPECT_EQ(calls[0].handle, ptzService);
    const SettingCall& presets = calls[1];
    EXPECT_EQ(presets.function, SettingExport::Set);
    EXPECT_EQ(presets.handle, cameraService);
    EXPECT_EQ(presets.id, 5100003);
    EXPECT_EQ(cameraOf(presets), std::make_pair(2, 1));
    // The pointer must lead into the analog record itself, 20 bytes from its start, and not to a
    // separate copy of the block.
    EXPECT_EQ(presets.second, reinterpret_cast<uint8_t*>(analog.getRecord()) + 20);
    PtzPresetBlock sent;
    ASSERT_EQ(presets.secondBytes.size(), sizeof(sent));
    std::memcpy(&sent, presets.secondBytes.data(), sizeof(sent));
    EXPECT_EQ(sent.dwellTimes[2], 4);
}

TEST_F(CameraPtzSetting, EachClassSendsItsOwnIdsAndTheIpCameraNoConnection) {
    IfCameraPtzAnalogSetting analog;
    IfCameraPtzIpCamSetting ip;
    // Byte pointers, so that the rows can give the expected second parameter as an offset into the
    // record.
    auto* analogBytes = reinterpret_cast<uint8_t*>(analog.getRecord());
    auto* ipBytes = reinterpret_cast<uint8_t*>(ip.getRecord());
    const struct {
        const char* name;
        std::function<void()> run;
        SettingExport function;
        int id;
        const void* second;
    } rows[] = {
        {"analog read", [&] { analog.getPtzSetting(a.dvrId); }, SettingExport::Get, 5100000, analogBytes},
        {"analog write", [&] { analog.setPtzSetting(a.dvrId); }, SettingExport::Set, 5100000, analogBytes},
        {"analog connection", [&] { analog.setPtzConnection(a.dvrId); }, SettingExport::Set, 5100002,
         analogBytes + 4},
        {"IP read", [&] { ip.getPtzSetting(a.dvrId); }, SettingExport::Get, 5200000, ipBytes},
        {"IP write", [&] { ip.setPtzSetting(a.dvrId); }, SettingExport::Set, 5200000, ipBytes},
        {"IP presets", [&] { ip.setPtzPresets(a.dvrId); }, SettingExport::Set, 5200002, ipBytes + 4},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        SettingScript copies;
        copies.firstCopySize = sizeof(CameraRecord);
        // Only the camera record is copied. The second parameter is compared by address, so its
        // size does not matter here.
        settings.script(row.function, cameraService, row.id, copies);
        const size_t before = newCalls().size();
        row.run();
        const std::vector<SettingCall> calls = newCalls();
        ASSERT_EQ(calls.size(), before + 1);
        const SettingCall& call = calls.back();
        EXPECT_EQ(call.function, row.function);
        EXPECT_EQ(call.handle, cameraService);
        EXPECT_EQ(call.id, row.id);
        // No camera was selected, so the record still holds its initial index -1 and value 0.
        EXPECT_EQ(cameraOf(call), std::make_pair(-1, 0));
        EXPECT_EQ(call.second, row.second);
    }

    // An IP camera has no connection block to save, so this call must leave the list of calls
    // unchanged.
    const size_t before = newCalls().size();
    ip.setPtzConnection(a.dvrId);
    EXPECT_EQ(newCalls().size(), before);
}

TEST_F(CameraPtzSetting, AReadOnABusyServiceLeavesTheRecordCleared) {
    IfCameraPtzIpCamSetting ip;
    // A non-zero pattern makes the clearing visible, as a fresh record might already be zero.
    std::memset(ip.getRecord(), 0x5a, sizeof(PtzIpRecord));

    // The test takes the service itself, so the read below finds it busy and has to give up.
    ASSERT_EQ(manager->getServiceHandle(a.dvrId, kCameraService, true), cameraService);
    ip.getPtzSetting(a.dvrId);
    manager->returnServiceHandle(a.dvrId, kCameraService);

    const PtzIpRecord zero{};
    // The record is cleared although the read was never sent, so values of an earlier camera
    // cannot remain in it.
    EXPECT_EQ(std::memcmp(ip.getRecord(), &zero, sizeof(zero)), 0);
    EXPECT_TRUE(newCalls().empty());
}

TEST_F(CameraPtzControl, PressingAndReleasingUpSendsMoveThenStopForTheCamera) {
    IfCameraPtzControl control;
    control.setCamera(4, 1);

    control.moveUp(a.dvrId);
    control.stop(a.dvrId);

    EXPECT_EQ(sentIds(), (std::vector<int>{105, 109}));
    for (const SettingCall& call : newCalls()) {
        // Both calls must pass the control's own record, not a temporary copy.
        EXPECT_EQ(call.first, &control.cameraRecord());
        EXPECT_EQ(cameraOf(call), std::make_pair(4, 1));
        EXPECT_EQ(call.second, nullptr);
    }
}

TEST_F(CameraPtzControl, EachActionHasItsIdAndBeforeSetCameraIndexMinusOne) {
    IfCameraPtzControl control;
    const struct {
        const char* name;
        std::function<void()> run;
        int id;
        int32_t value; // of the second parameter; 0 for none
    } rows[] = {
        {"focus in", [&] { control.focusIn(a.dvrId); }, 97, 0},
        {"focus out", [&] { control.focusOut(a.dvrId); }, 98, 0},
        {"zoom in", [&] { control.zoomIn(a.dvrId); }, 99, 0},
        {"zoom out", [&] { control.zoomOut(a.dvrId); }, 100, 0},
        {"upper left", [&] { control.moveUpperLeft(a.dvrId); }, 101, 0},
        {"lower left", [&] { control.moveLowerLeft(a.dvrId); }, 102, 0},
        {"upper right", [&] { control.moveUpperRight(a.dvrId); }, 103, 0},
        {"lower right", [&] { control.moveLowerRight(a.dvrId); }, 104, 0},
        {"up", [&] { control.moveUp(a.dvrId); }, 105, 0},
        {"down", [&] { control.moveDown(a.dvrId); }, 106, 0},
        {"left", [&] { control.moveLeft(a.dvrId); }, 107, 0},
        {"right", [&] { control.moveRight(a.dvrId); }, 108, 0},
        {"stop", [&] { control.stop(a.dvrId); }, 109, 0},
        {"go to preset", [&] { control.gotoPreset(7, a.dvrId); }, 110, 7},
        {"save preset", [&] { control.setPreset(12, a.dvrId); }, 111, 12},
        {"speed", [&] { control.setSpeed(3, a.dvrId); }, 112, 3},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const size_t before = newCalls().size();
        row.run();
        const std::vector<SettingCall> calls = newCalls();
        // Exactly one more call than before, so the last entry belongs to this row.
        ASSERT_EQ(calls.size(), before + 1);
        const SettingCall& call = calls.back();
        EXPECT_EQ(call.handle, ptzService);
        EXPECT_EQ(call.function, SettingExport::Action);
        EXPECT_EQ(call.id, row.id);
        EXPECT_EQ(cameraOf(call), std::make_pair(-1, 0));
        // Zero marks the rows without a second parameter, for which the pointer itself must be
        // null.
        if (row.value == 0) {
            EXPECT_EQ(call.second, nullptr);
            continue;
        }
        int32_t value = 0;
        ASSERT_EQ(call.secondBytes.size(), sizeof(value));
        std::memcpy(&value, call.secondBytes.data(), sizeof(value));
        EXPECT_EQ(value, row.value);
    }
}

TEST_F(CameraPtzControl, AStopWaitsForTheBusyServiceWhileAMoveDoesNot) {
    IfCameraPtzControl control;
    control.setCamera(0, 1);
    std::atomic<bool> held{false};
    // The service's lock belongs to the thread that took it, so a thread of the test holds it.
    std::thread holder([&] {
        // Taken and returned on the same thread, and held for 200 ms so that the stop has
        // something to wait for.
        EXPECT_EQ(manager->getServiceHandle(a.dvrId, kPtzService, true), ptzService);
        held = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        manager->returnServiceHandle(a.dvrId, kPtzService);
    });
    // Without this wait the move could run before the other thread has the service, and would then
    // be sent.
    while (!held) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }

    control.moveLeft(a.dvrId);
    // The move is given up while the service is busy.
    EXPECT_TRUE(newCalls().empty());
    QElapsedTimer clock;
    clock.start();
    // Blocks until the other thread returns the service, and only then sends its action.
    control.stop(a.dvrId);
    const qint64 waited = clock.elapsed();
    holder.join();

    // Only the stop arrives, even after the service is free again, so the refused move was dropped
    // and not queued.
    EXPECT_EQ(sentIds(), (std::vector<int>{109}));
    // The clock starts a little after the 200 ms hold began, so the measured wait can be shorter
    // than that. The bound of 100 ms leaves room for it.
    EXPECT_GE(waited, 100);
}

TEST_F(CameraPtzControl, AStopForARecorderThatIsNotConnectedGivesUpAtOnce) {
    IfCameraPtzControl control;
    QElapsedTimer clock;
    clock.start();

    // A random id has no connection, so there is no service to wait for. The stop must return
    // within a second and send nothing.
    control.stop(QUuid::createUuid());

    EXPECT_LT(clock.elapsed(), 1000);
    EXPECT_TRUE(newCalls().empty());
}

} // namespace
} // namespace setuptest
