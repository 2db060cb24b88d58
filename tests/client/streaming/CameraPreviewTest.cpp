// The single-camera preview's requests, in order, with its one way out scripted; the connection manager is
// real, with emulator A connected and selected in the setup tree, since a start takes one of the selected
// recorder's preview units.
#include <QObject>

#include <gtest/gtest.h>

#include <memory>

#include "InstantRequestScript.h"
#include "ManagerFixture.h"
#include "core/CurrentSetupDevice.h"
#include "interface/preview_playback/common/IfCameraPreview.h"

namespace streamingtest {
namespace {

using managertest::ManagerFixture;
using managertest::StoredRecorder;
using testsupport::RecorderEmulatorProcess;

// A connected recorder has this many preview units free while nothing streams, so taking 32 from
// the manager leaves none for a start.
constexpr int kPreviewUnits = 32;
constexpr intptr_t kHandle = 0x6160;

void videoCallback(KyvHandle, KyvUserDefinedData, KyvFrameData*) {}

// A start passes the callback as the first parameter of option 3, so its address is compared as an
// integer.
const intptr_t kCallback = reinterpret_cast<intptr_t>(&videoCallback);

// The preview answered by a script; a start writes a made-up stream handle into its record.
class ScriptedCameraPreview : public IfCameraPreview {
public:
    // Stopped while the script still answers: the base's destructor would reach the real SDK.
    ~ScriptedCameraPreview() override { stopPreview(); }

    // Options 6 (start) and 7 (stop) carry the address of a preview record in param2, so just
    // these two are read through it; other options keep their bare parameters.
    int execute(const QUuid& recorder, int op, int service, int id, intptr_t param1,
                intptr_t param2) override {
        InstantRequest request{recorder, op, service, id, param1, param2};
        if (id == 6 || id == 7) {
            auto* record = reinterpret_cast<KyvPreviewInfo*>(param2);
            // Copied at the time of the call because the preview goes on changing its record:
            // after a stop the record holds camera -1, while the copy still names the camera that
            // was stopped.
            request.preview = *record;
            if (id == 6) {
                record->streamHandle = reinterpret_cast<KyvHandle>(kHandle);
            }
        }
        return requests.answer(request);
    }

    RequestScript requests;
};

class CameraPreview : public ManagerFixture {
protected:
    // The order matters: the port goes into A before A is stored, and the connection is awaited
    // and A selected before a test can start a preview.
    void SetUp() override {
        a.port = emulator.port();
        store({&a});
        ASSERT_NE(start(std::chrono::milliseconds(0)), nullptr);
        ASSERT_TRUE(log.waitFor("deviceConnected", a.dvrId));
        setCurrentSetupDevice(a.dvrId);
        preview = std::make_unique<ScriptedCameraPreview>();
        preview->setFrameCallback(videoCallback);
    }

    void TearDown() override {
        // The manager waits for every preview unit before it lets A go.
        preview.reset();
        setCurrentSetupDevice(QUuid());
        ManagerFixture::TearDown();
    }

    // The requests since the last call, every one on the live-preview service of the null recorder.
    std::vector<Sent> sent() {
        std::vector<Sent> result;
        for (const InstantRequest& request : preview->requests.take()) {
            EXPECT_TRUE(request.recorder.isNull());
            EXPECT_EQ(request.op, 2);
            EXPECT_EQ(request.service, 1);
            result.push_back({request.id, request.param1, request.param2});
        }
        return result;
    }

    // Expected as param2 of starts and stops, which shows that the preview passes its own record
    // and not a temporary copy.
    intptr_t recordAddress() const { return reinterpret_cast<intptr_t>(&preview->previewInfo()); }
    int freeUnits() { return entry(a.dvrId).previewCount->available(); }

    RecorderEmulatorProcess emulator{acceptingOptions(recordPath("a"))};
    StoredRecorder a;
    QObject owner;
    std::unique_ptr<ScriptedCameraPreview> preview;
};

// Setting a camera returns 1 when the record was filled and 0 when a camera was already set. In
// the second case the old camera is stopped, the record cleared and the new camera dropped, so
// camera 5 takes hold at the second attempt.
TEST_F(CameraPreview, SettingACameraWhileOneIsSetStopsItsStreamInstead) {
    EXPECT_EQ(preview->setPreviewChannel(3, &owner, 7), 1);
    const KyvPreviewInfo& record = preview->previewInfo();
    EXPECT_EQ(record.cameraUid, 3);
    EXPECT_EQ(record.streamNo, 0);
    EXPECT_EQ(record.frameBufferCount, 5);
    EXPECT_EQ(record.decodeMode, 1);
    EXPECT_EQ(record.userDefinedData, preview->userData());
    EXPECT_EQ(preview->userData()->value, 7);
    EXPECT_EQ(preview->userData()->owner, &owner);
    EXPECT_EQ(record.audioEnable, 0);
    EXPECT_TRUE(sent().empty());

    EXPECT_EQ(preview->setPreviewChannel(5, nullptr, 8), 0);
    const std::vector<InstantRequest> stop = preview->requests.take();
    ASSERT_EQ(stop.size(), 1u);
    EXPECT_EQ((Sent{stop[0].id, stop[0].param1, stop[0].param2}), (Sent{7, 1, recordAddress()}));
    EXPECT_EQ(stop[0].preview.cameraUid, 3);
    EXPECT_EQ(record.cameraUid, -1);
    EXPECT_EQ(record.userDefinedData, nullptr);
    EXPECT_EQ(freeUnits(), kPreviewUnits) << "a stream never started gives no unit back";

    EXPECT_EQ(preview->setPreviewChannel(5, nullptr, 8), 1);
    EXPECT_EQ(record.cameraUid, 5);
    EXPECT_EQ(preview->userData()->value, 8);

    // Clears camera 5, as the next call would otherwise stop it instead of setting camera 6. The
    // stop request is then taken off the list so that the emptiness check below means something.
    preview->stopPreview();
    sent();
    EXPECT_EQ(preview->setPreviewChannelStream(6, 2), 1);
    EXPECT_EQ(record.streamNo, 2);
    EXPECT_EQ(preview->userData()->value, 8) << "the pair stays as it was";
    EXPECT_TRUE(sent().empty());
}

// A refused start costs no unit: the free count is 32 after the failure, 31 after the accepted
// start and 32 again after the stop.
TEST_F(CameraPreview, AStartTakesAUnitOnlyWhenTheRecorderStartedTheStream) {
    preview->setPreviewChannel(3, &owner, 7);
    preview->requests.script(6, {KYVCODE_E_NETWORK_CONNECT_FAILED, KYVCODE_S_OKAY});
    EXPECT_EQ(preview->startPreview(), KYVCODE_E_NETWORK_CONNECT_FAILED);
    EXPECT_EQ(sent(), (std::vector<Sent>{{3, kCallback, 0}, {6, 1, recordAddress()}}));
    EXPECT_EQ(freeUnits(), kPreviewUnits);

    // No camera is set again here, since a refused start leaves camera 3 in the record.
    EXPECT_EQ(preview->startPreview(), 1);
    sent();
    EXPECT_EQ(freeUnits(), kPreviewUnits - 1);
    EXPECT_EQ(preview->previewInfo().streamHandle, reinterpret_cast<KyvHandle>(kHandle));

    EXPECT_EQ(preview->stopPreview(), 0);
    const std::vector<InstantRequest> stop = preview->requests.take();
    ASSERT_EQ(stop.size(), 1u);
    EXPECT_EQ(stop[0].id, 7);
    EXPECT_EQ(stop[0].preview.streamHandle, reinterpret_cast<KyvHandle>(kHandle));
    EXPECT_EQ(freeUnits(), kPreviewUnits);

    // A second stop finds no camera: nothing sent, no unit given back twice.
    preview->stopPreview();
    EXPECT_TRUE(sent().empty());
    EXPECT_EQ(freeUnits(), kPreviewUnits);
}

// With all 32 units taken from the manager, the recorder still accepts the stream but the manager
// has no unit for it. The preview then has to send a stop for the handle it just received.
TEST_F(CameraPreview, AStartWithoutAFreeUnitStopsTheNewStreamAgainAndFails) {
    for (int unit = 0; unit < kPreviewUnits; ++unit) {
        ASSERT_TRUE(manager->refPreviewServiceHandleByUUID(a.dvrId));
    }
    preview->setPreviewChannel(3, &owner, 7);
    EXPECT_NE(preview->startPreview(), KYVCODE_S_OKAY);
    const std::vector<InstantRequest> requests = preview->requests.take();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[1].id, 6);
    EXPECT_EQ(requests[2].id, 7);
    EXPECT_EQ(requests[2].preview.streamHandle, reinterpret_cast<KyvHandle>(kHandle));
    // Still 0: a failed start that wrongly gave back a unit would show as 1.
    EXPECT_EQ(freeUnits(), 0);
    // Given back before the test ends, because the manager waits for them in TearDown.
    for (int unit = 0; unit < kPreviewUnits; ++unit) {
        manager->derefPreviewServiceHandleByUUID(a.dvrId);
    }
    // The count must stay at 32 here, as this preview holds no unit to return.
    preview->stopPreview();
    EXPECT_EQ(freeUnits(), kPreviewUnits);
}

} // namespace
} // namespace streamingtest
