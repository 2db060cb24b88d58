// The camera setting requests as the settings library's stand-in sees them, over the real command gate and
// connection manager with emulator A connected: the camera list and its header, and the single blocks.
#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "SetupRequestFixture.h"
#include "core/ServiceNumbers.h"
#include "interface/setup/common/IfCameraSetting.h"

namespace setuptest {
namespace {

// As a byte pattern this is neither 0 nor -1, so scribbled memory can be told both from a cleared
// block and from a camera number that was reset.
constexpr uint8_t kScribble = 0xAB;

// Whether bytes [from, to) of the record all hold the value.
bool bytesAre(const CameraSettingRecord& record, size_t from, size_t to, uint8_t value) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(&record);
    for (size_t at = from; at < to; ++at) {
        if (bytes[at] != value) {
            return false;
        }
    }
    return true;
}

// A guard block right after the object, so that a walk past the 36 records lands in it.
struct GuardedCameraSetting {
    // The order of the members matters: a byte array needs no alignment, so the guard starts at
    // the very next byte after the camera object, and it has room for one whole extra record.
    IfCameraSetting camera;
    std::array<uint8_t, sizeof(CameraSettingRecord)> guard;
};

class CameraRequests : public SetupRequestFixture {
protected:
    void SetUp() override {
        SetupRequestFixture::SetUp();
        cameraService = manager->getServiceHandle(a.dvrId, kCameraService, true);
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs with a
        // null handle as its script key.
        ASSERT_NE(cameraService, nullptr);
        // Given back at once: the tests need only the pointer value, as the key for their scripts
        // and for comparing with recorded calls.
        manager->returnServiceHandle(a.dvrId, kCameraService);
    }

    // An answer is tied to the export, the service handle and the request id together. A second
    // script for the same three replaces the first, as the 64-channel answer does below.
    void script(SettingExport function, int id, SettingScript answer) {
        settings.script(function, cameraService, id, std::move(answer));
    }

    // Works on the bytes recorded for the call, not on the live list. On a size mismatch a zeroed
    // header is still returned, because a function with a return value can only use the non-fatal
    // EXPECT.
    static CameraSettingList headerOf(const SettingCall& call) {
        CameraSettingList header{};
        EXPECT_EQ(call.secondBytes.size(), sizeof(header));
        if (call.secondBytes.size() == sizeof(header)) {
            std::memcpy(&header, call.secondBytes.data(), sizeof(header));
        }
        return header;
    }

    // Runs getRecordSchedules and gives the capacity that it sent.
    int32_t sentScheduleCapacity(IfCameraSetting& camera) {
        SettingScript schedules;
        schedules.secondCopySize = sizeof(CameraSettingList);
        script(SettingExport::Get, 6000001, schedules);
        // Earlier calls stay in the list, so the check is that it grows by one. That lets a test
        // use this helper more than once and between other requests.
        const size_t before = newCalls().size();
        camera.getRecordSchedules(a.dvrId);
        const std::vector<SettingCall> calls = newCalls();
        EXPECT_EQ(calls.size(), before + 1);
        const SettingCall& call = calls.back();
        EXPECT_EQ(call.handle, cameraService);
        EXPECT_EQ(call.id, 6000001);
        EXPECT_EQ(call.first, nullptr);
        EXPECT_EQ(call.second, camera.getRecord());
        return headerOf(call).capacity;
    }

    KyvHandle cameraService = nullptr;
};

TEST_F(CameraRequests, TheCameraListIsResetBeforeTheAnswerAndHeldWithinItsRecords) {
    auto guarded = std::make_unique<GuardedCameraSetting>();
    IfCameraSetting& camera = guarded->camera;
    CameraSettingList* list = camera.getRecord();
    guarded->guard.fill(kScribble);
    for (int index = 0; index < IfCameraSetting::kCapacity; ++index) {
        std::memset(&list->records[index].schedule, kScribble, sizeof(CameraRecordScheduleBlock));
    }

    // Before any list request the capacity is 0 and no schedule block is cleared.
    EXPECT_EQ(sentScheduleCapacity(camera), 0);
    for (int index = 0; index < IfCameraSetting::kCapacity; ++index) {
        EXPECT_TRUE(bytesAre(list->records[index], 95672, 95672 + 8772, kScribble)) << index;
    }

    bool resetBeforeTheCall = false;
    SettingScript sixteen;
    // Runs during the call, when the list is just as the request prepared it. The flag is captured
    // by reference, so the script must not run once this test's locals are gone.
    sixteen.fill = [&resetBeforeTheCall](void*, void* second) {
        auto* header = static_cast<CameraSettingList*>(second);
        resetBeforeTheCall = header->count == 0 && header->capacity == 36;
        for (int index = 0; index < IfCameraSetting::kCapacity; ++index) {
            // Each number is tested before it is overwritten; the other way round, the answer
            // would hide a record that was not reset.
            resetBeforeTheCall = resetBeforeTheCall && header->records[index].cameraNumber == -1;
            header->records[index].cameraNumber = index < 16 ? index : -1;
        }
        header->count = 16;
    };
    script(SettingExport::Get, 2000001, sixteen);
    // Stale values for the reset to remove. Record 30 lies beyond the 16 cameras of the answer,
    // and a reset that stopped at the old count of 7 would miss it.
    list->count = 7;
    list->records[30].cameraNumber = 30;
    EXPECT_EQ(camera.getCameraList(a.dvrId), 1);
    EXPECT_TRUE(resetBeforeTheCall);
    const SettingCall call = onlyCall(SettingExport::Get, 2000001);
    EXPECT_EQ(call.first, nullptr);
    EXPECT_EQ(call.second, list);
    EXPECT_EQ(list->count, 16);
    for (int index = 0; index < IfCameraSetting::kCapacity; ++index) {
        EXPECT_EQ(list->records[index].cameraNumber, index < 16 ? index : -1) << index;
    }

    // A recorder that answers with 64 channels: the header keeps 36, and so does the schedule walk.
    SettingScript sixtyFour;
    sixtyFour.fill = [](void*, void* second) {
        auto* header = static_cast<CameraSettingList*>(second);
        header->count = 64;
        header->capacity = 64;
    };
    script(SettingExport::Get, 2000001, sixtyFour);
    // Both header fields come back as 64 and must be cut to 36. The schedule request that follows
    // must then send 36 too, and clear just the 36 records that exist.
    camera.getCameraList(a.dvrId);
    EXPECT_EQ(list->count, 36);
    EXPECT_EQ(list->capacity, 36);
    EXPECT_EQ(sentScheduleCapacity(camera), 36);
    for (int index = 0; index < IfCameraSetting::kCapacity; ++index) {
        EXPECT_TRUE(bytesAre(list->records[index], 95672, 95672 + 8772, 0)) << index;
    }
    const std::array<uint8_t, sizeof(CameraSettingRecord)> untouched = [] {
        std::array<uint8_t, sizeof(CameraSettingRecord)> bytes;
        bytes.fill(kScribble);
        return bytes;
    }();
    // A walk that went by the 64 would run past the object, and clearing there would turn the
    // pattern into zeros.
    EXPECT_TRUE(guarded->guard == untouched);
}

// The scripted answer is only a failure code, so the list keeps the state set up before the call:
// a count of 0 and -1 in all 36 records.
TEST_F(CameraRequests, AFailedListLeavesNoCameras) {
    auto camera = std::make_unique<IfCameraSetting>(0);
    script(SettingExport::Get, 2000001, SettingScript::answering(KYVCODE_E_FAILURE));

    EXPECT_EQ(camera->getCameraList(a.dvrId), KYVCODE_E_FAILURE);

    CameraSettingList* list = camera->getRecord();
    EXPECT_EQ(list->count, 0);
    EXPECT_EQ(list->records, &list->records[0]);
    for (int index = 0; index < IfCameraSetting::kCapacity; ++index) {
        EXPECT_EQ(list->records[index].cameraNumber, -1);
    }
}

TEST_F(CameraRequests, AGetClearsExactlyItsBlock) {
    auto camera = std::make_unique<IfCameraSetting>();
    CameraSettingRecord* record = &camera->getRecord()->records[0];
    script(SettingExport::Get, 2100001, SettingScript::answering(KYVCODE_E_FAILURE));
    // The bounds are byte offsets, with the end excluded. IP-camera audio is 2696 to 2700, four
    // bytes, and the tail starts at 2700, so clearing one byte too many would already touch its
    // neighbour.
    const struct {
        const char* name;
        std::function<bool()> run;
        int id;
        size_t from;
        size_t to;
    } rows[] = {
        {"primary", [&] { return camera->getCameraPrimary(record, a.dvrId); }, 2100001, 4, 1604},
        {"analog audio", [&] { return camera->getAnalogCamAudio(record, a.dvrId); }, 2110003, 1912, 1920},
        {"IP-camera audio", [&] { return camera->getIpCamAudio(record, a.dvrId); }, 2120003, 2696, 2700},
        {"IP-camera tail", [&] { return camera->getIpCamSettingTail(record, a.dvrId); }, 2120004, 2700, 2724},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Needed for each row, since the row before left its own block zeroed and would spoil the
        // check of the bytes around the next one.
        std::memset(record, kScribble, sizeof(*record));
        EXPECT_FALSE(row.run());
        const SettingCall call = onlyCall(SettingExport::Get, row.id);
        EXPECT_EQ(call.handle, cameraService);
        EXPECT_EQ(call.first, record);
        EXPECT_EQ(call.second, reinterpret_cast<uint8_t*>(record) + row.from);
        // The three ranges together cover the whole record: untouched before the block, zero in
        // it, untouched after it.
        EXPECT_TRUE(bytesAre(*record, 0, row.from, kScribble));
        EXPECT_TRUE(bytesAre(*record, row.from, row.to, 0));
        EXPECT_TRUE(bytesAre(*record, row.to, sizeof(*record), kScribble));
    }
}

// One call sends the IP-camera gets in the order of their ids. The first succeeds and the second
// fails, so no further get may follow.
TEST_F(CameraRequests, TheIpCameraBlocksStopAtTheFirstFailure) {
    auto camera = std::make_unique<IfCameraSetting>();
    CameraSettingRecord* record = &camera->getRecord()->records[3];
    std::memset(record, kScribble, sizeof(*record));
    script(SettingExport::Get, 2120001, SettingScript::answering(KYVCODE_S_OKAY));
    script(SettingExport::Get, 2120002, SettingScript::answering(KYVCODE_E_FAILURE));

    EXPECT_FALSE(camera->getIpCamSettings(record, a.dvrId));

    std::vector<int> ids;
    for (const SettingCall& call : newCalls()) {
        ids.push_back(call.id);
    }
    // The extra parentheses keep the comma in the braces from splitting the macro's arguments.
    EXPECT_EQ(ids, (std::vector<int>{2120001, 2120002}));
    // Getting the tail clears these 24 bytes, as the test above shows, so the pattern still being
    // there means that this step was never reached.
    EXPECT_TRUE(bytesAre(*record, 2700, 2724, kScribble));
}

TEST_F(CameraRequests, SetsAndActionsSendTheRecordAndTheirBlockAndReturnTheResult) {
    auto camera = std::make_unique<IfCameraSetting>();
    CameraSettingRecord* record = &camera->getRecord()->records[1];
    // Not a plain yes or no, so the row that expects it proves that the action hands the
    // recorder's code on as it is.
    const KyvCode recorderAnswer = 4001503;
    script(SettingExport::Action, 69, SettingScript::answering(recorderAnswer));
    script(SettingExport::Set, 2121000, SettingScript::answering(KYVCODE_E_FAILURE));
    auto* bytes = reinterpret_cast<uint8_t*>(record);
    const struct {
        const char* name;
        std::function<int()> run;
        SettingExport function;
        int id;
        const void* second;
        int result;
    } rows[] = {
        {"general", [&] { return camera->setCameraGeneral(record, a.dvrId); }, SettingExport::Set, 2100002,
         bytes + 1604, 0},
        {"analog audio", [&] { return camera->setAnalogCamAudio(record, a.dvrId); }, SettingExport::Set,
         2110003, bytes + 1912, 0},
        {"IP-camera group", [&] { return camera->setIpCamSettings(record, a.dvrId); }, SettingExport::Set,
         2120000, bytes + 2376, 0},
        {"stream", [&] { return camera->setIpCamStream(record, a.dvrId); }, SettingExport::Set, 2120002,
         bytes + 2400, 0},
        {"IP-camera audio", [&] { return camera->setIpCamAudio(record, a.dvrId); }, SettingExport::Set,
         2120003, bytes + 2696, 0},
        {"sensors", [&] { return camera->setIpCamSensors(record, a.dvrId); }, SettingExport::Set, 2121000,
         bytes + 2724, KYVCODE_E_FAILURE},
        {"relays", [&] { return camera->setIpCamRelays(record, a.dvrId); }, SettingExport::Set, 2122000,
         bytes + 49196, 0},
        {"connect", [&] { return camera->requestCameraAction69(record, a.dvrId); }, SettingExport::Action, 69,
         bytes + 4, recorderAnswer},
        {"cancel",
         [&] {
             camera->requestCameraAction70(record, a.dvrId);
             return 0;
         },
         SettingExport::Action, 70, nullptr, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.run(), row.result);
        const SettingCall call = onlyCall(row.function, row.id);
        EXPECT_EQ(call.handle, cameraService);
        EXPECT_EQ(call.first, record);
        EXPECT_EQ(call.second, row.second);
    }
}

TEST_F(CameraRequests, ANullRecordSendsNothing) {
    auto camera = std::make_unique<IfCameraSetting>();
    // The casts bring the results of the gets under the same int signature as the codes of the
    // sets and the action.
    const std::function<int()> requests[] = {
        [&] { return int(camera->getCameraPrimary(nullptr, a.dvrId)); },
        [&] { return int(camera->getCameraGeneral(nullptr, a.dvrId)); },
        [&] { return int(camera->getAnalogCamAudio(nullptr, a.dvrId)); },
        [&] { return int(camera->getIpCamSettings(nullptr, a.dvrId)); },
        [&] { return int(camera->getIpCamSensors(nullptr, a.dvrId)); },
        [&] { return int(camera->getIpCamRelays(nullptr, a.dvrId)); },
        [&] { return camera->setIpCamSettings(nullptr, a.dvrId); },
        [&] { return camera->setIpCamSensors(nullptr, a.dvrId); },
        [&] { return camera->requestCameraAction69(nullptr, a.dvrId); },
    };
    for (const auto& run : requests) {
        EXPECT_EQ(run(), 0);
    }
    camera->requestCameraAction70(nullptr, a.dvrId);
    EXPECT_TRUE(newCalls().empty());
}

TEST_F(CameraRequests, TheRecorderIsReadyUntilItsDisconnect) {
    auto camera = std::make_unique<IfCameraSetting>();
    EXPECT_TRUE(camera->isDeviceReady(a.dvrId));
    EXPECT_FALSE(camera->isDeviceReady(QUuid::createUuid()));

    manager->disconnectDevice(manager->getIndexByUUID(a.dvrId));
    // The last check waits until the disconnect is reported; asked sooner, the manager might still
    // count the device as connected.
    EXPECT_TRUE(log.waitFor("deviceDisconnected", a.dvrId));
    EXPECT_FALSE(camera->isDeviceReady(a.dvrId));
}

TEST(CameraStreamSetting, EveryOfferedChoiceMustBeSet) {
    // Zero counts as a valid choice and -1 as none, so a zeroed block has every number set. Only
    // the codec names need filling in, because there an empty text means no choice.
    CameraStreamBlock complete{};
    for (int stream = 0; stream < 3; ++stream) {
        std::strcpy(complete.codecName[stream], "H.264");
    }
    const struct {
        const char* name;
        std::function<void(CameraStreamBlock&, StreamProfileCapability&)> change;
        bool valid;
    } rows[] = {
        {"every choice set", [](CameraStreamBlock&, StreamProfileCapability&) {}, true},
        {"an empty codec", [](CameraStreamBlock& block, StreamProfileCapability&) { block.codecName[0][0] = '\0'; },
         false},
        {"the always-required choice unset",
         [](CameraStreamBlock& block, StreamProfileCapability&) { block.bitRateMode[0] = -1; }, false},
        {"Quality offered, no quality chosen",
         [](CameraStreamBlock& block, StreamProfileCapability&) { block.quality[0] = -1; }, false},
        {"quality unset but nothing offered",
         [](CameraStreamBlock& block, StreamProfileCapability& capability) {
             block.quality[0] = -1;
             capability.Quality.status = 0;
         },
         true},
        {"frameRateList offered, no frame rate chosen",
         [](CameraStreamBlock& block, StreamProfileCapability& capability) {
             block.frameRate[0] = -1;
             // The other frame rate item is switched off, so the frame rate is demanded on account
             // of frameRateList alone.
             capability.frameRateNumber.status = 0;
         },
         false},
        {"ResolutionType offered, no resolution chosen",
         [](CameraStreamBlock& block, StreamProfileCapability&) { block.roiOrResolution[0] = -1; }, false},
        {"stream index -1 checks stream 0",
         [](CameraStreamBlock& block, StreamProfileCapability& capability) {
             capability.streamIndex = -1;
             // Stream 1 is made invalid on purpose. The result stays true, because an index of -1
             // is taken as stream 0 and the other streams are not looked at.
             block.codecName[1][0] = '\0';
         },
         true},
        {"stream index 2 checks stream 2",
         [](CameraStreamBlock& block, StreamProfileCapability& capability) {
             capability.streamIndex = 2;
             block.frameRate[2] = -1;
         },
         false},
        {"a stream index past the three streams",
         [](CameraStreamBlock&, StreamProfileCapability& capability) { capability.streamIndex = 3; }, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        CameraStreamBlock block = complete;
        // Each row starts from fresh copies, so no change carries over. The zeroed index selects
        // stream 0, and all four offers are on before the row's change.
        StreamProfileCapability capability{};
        capability.Quality.status = 1;
        capability.frameRateNumber.status = 1;
        capability.frameRateList.status = 1;
        capability.ResolutionType.status = 1;
        row.change(block, capability);
        EXPECT_EQ(IfCameraSetting::isStreamSettingValid(&block, &capability), row.valid);
    }
}

} // namespace
} // namespace setuptest
