// The live-preview control's requests, in order, with its one way out scripted; the connection manager is
// real, with emulator A connected, since a start reads A's entry and takes one of its preview units.
#include <QFile>

#include <gtest/gtest.h>

#include <cstring>
#include <future>
#include <memory>
#include <thread>

#include "ManagerFixture.h"
#include "ScriptedPreviewControl.h"
#include "SentOption.h"
#include "WaitUntil.h"

namespace streamingtest {
namespace {

using managertest::ManagerFixture;
using managertest::StoredRecorder;
using testsupport::RecorderEmulatorProcess;

constexpr int kPreviewUnits = 32;

// These three do nothing; the tests only compare their addresses with the parameters of options 3,
// 4 and 5.
void videoCallback(KyvHandle, KyvUserDefinedData, KyvFrameData*) {}
void audioCallback(KyvHandle, KyvUserDefinedData, KyvFrameData*) {}
void posCallback(KyvHandle, KyvUserDefinedData, KyvFrameData*) {}

intptr_t address(KyvPreviewFrameCallback callback) {
    return reinterpret_cast<intptr_t>(callback);
}

// Connects emulator A and puts a scripted control in front of it. Tests change cells through set,
// read the resulting requests with sent or takeRequests, and watch the shared preview units with
// freeUnits.
class PreviewControl : public ManagerFixture {
protected:
    void SetUp() override {
        a.port = emulator.port();
        store({&a});
        ASSERT_NE(start(checkInterval()), nullptr);
        ASSERT_TRUE(log.waitFor("deviceConnected", a.dvrId));
        control = std::make_unique<ScriptedPreviewControl>(videoCallback, audioCallback, posCallback);
    }

    void TearDown() override {
        // The manager waits for every preview unit before it lets A go.
        control->stopAllStreaming(true);
        control.reset();
        ManagerFixture::TearDown();
    }

    // SetUp calls this, not the constructor, so an override in a derived fixture takes effect;
    // LostRecorder uses that to have a killed recorder noticed.
    virtual std::chrono::milliseconds checkInterval() const { return std::chrono::milliseconds(0); }

    // A node of camera `camera` of A that the control should play.
    ViewPortChannelInfo node(int camera, int streamMode = 0) const {
        ViewPortChannelInfo node;
        node.NVR_ID = 0;
        node.NVR_CH_ID = camera;
        node.nvrUuid = a.dvrId;
        node.streamMode = streamMode;
        node.cameraEnable = 1;
        node.connetOrDisplayMode = 1;
        return node;
    }

    // setStreaming only queues the work for the control's thread. The flush waits until it has
    // been done, so the caller may check requests and state at once.
    void set(int channel, const ViewPortChannelInfo& cell) {
        control->setStreaming(channel, cell);
        control->flush();
    }

    // The requests sent since the last call, as (option, parameters); every one to A's live preview.
    std::vector<Sent> sent() {
        // Taking the requests empties the record of them, so each one is seen by a single call. A
        // test that needs the copied preview records has to call takeRequests instead.
        std::vector<Sent> result;
        for (const SentRequest& request : control->takeRequests()) {
            EXPECT_EQ(request.recorder, a.dvrId);
            EXPECT_EQ(request.op, 2);
            EXPECT_EQ(request.service, 1);
            result.push_back({request.id, request.param1, request.param2});
        }
        return result;
    }

    int freeUnits() { return entry(a.dvrId).previewCount->available(); }

    RecorderEmulatorProcess emulator{acceptingOptions(recordPath("a"))};
    StoredRecorder a;
    std::unique_ptr<ScriptedPreviewControl> control;
};

TEST_F(PreviewControl, AStartRegistersTheCallbacksOnceAndStartsTheCellsRecord) {
    control->setBoundStreaming(0, 16);
    set(0, node(2));

    const std::vector<SentRequest> requests = control->takeRequests();
    // Asserted, not expected, because requests[4] is read below.
    ASSERT_EQ(requests.size(), 5u);
    std::vector<Sent> order;
    for (const SentRequest& request : requests) {
        EXPECT_EQ(request.service, 1);
        order.push_back({request.id, request.param1, request.param2});
    }
    const KyvPreviewInfo& record = requests[4].record;
    // The start's second parameter is compared with itself, as its value can't be known
    // beforehand; the stop at the end of the test must carry the same one. What the start asked
    // for is checked through the copied record.
    EXPECT_EQ(order, (std::vector<Sent>{{14, 0, 0},
                                        {3, address(videoCallback), 0},
                                        {4, address(audioCallback), 0},
                                        {5, address(posCallback), 0},
                                        {6, 1, order[4].param2}}));
    EXPECT_EQ(record.cameraUid, 2);
    EXPECT_EQ(record.streamNo, 0);
    EXPECT_EQ(record.frameBufferCount, 15);
    EXPECT_EQ(record.decodeMode, 3);
    // The user data is the cell number stored as a pointer, so cell 0 gives null and cell 5 below
    // gives 5.
    EXPECT_EQ(record.userDefinedData, nullptr);
    EXPECT_EQ(record.audioEnable, 0);
    EXPECT_EQ(record.posEnable, 1);
    EXPECT_EQ(record.outputFormat, 0u);
    EXPECT_EQ(control->getChannelState(0), IfStreamingControl::kPlaying);
    EXPECT_EQ(freeUnits(), kPreviewUnits - 1);

    // A second cell of the same recorder needs no second registration and no second unit.
    set(5, node(3));
    const std::vector<SentRequest> second = control->takeRequests();
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(second[0].id, 6);
    EXPECT_EQ(second[0].record.userDefinedData, reinterpret_cast<KyvUserDefinedData>(5));
    EXPECT_EQ(freeUnits(), kPreviewUnits - 1);

    control->stopStreaming(0);
    control->stopStreaming(5);
    control->flush();
    // Each stop repeats the second parameter of its own cell's start. Once both streams are
    // stopped the shared unit is back, 31 + 1 = 32.
    EXPECT_EQ(sent(), (std::vector<Sent>{{7, 1, order[4].param2}, {7, 1, second[0].param2}}));
    EXPECT_EQ(freeUnits(), kPreviewUnits);
}

TEST_F(PreviewControl, AStartWithoutAFreePreviewUnitSendsNothing) {
    // Takes all 32 units past the control, so its start finds none left.
    for (int unit = 0; unit < kPreviewUnits; ++unit) {
        ASSERT_TRUE(manager->refPreviewServiceHandleByUUID(a.dvrId));
    }
    control->setBoundStreaming(0, 16);
    set(0, node(2));

    EXPECT_TRUE(sent().empty());
    EXPECT_EQ(control->getChannelState(0), IfStreamingControl::kStopped);

    // One free unit is enough for the start to succeed on the next try.
    manager->derefPreviewServiceHandleByUUID(a.dvrId);
    control->startStreaming(0);
    control->flush();
    // All five requests go out, because the refused start had not registered the callbacks either.
    EXPECT_EQ(sent().size(), 5u);
    EXPECT_EQ(control->getChannelState(0), IfStreamingControl::kPlaying);
    // Gives back the control's own unit. The loop then returns the 31 still held by the test, as
    // one of its 32 went back earlier; the manager's teardown waits for all of them.
    control->stopAllStreaming(true);
    for (int unit = 0; unit < kPreviewUnits - 1; ++unit) {
        manager->derefPreviewServiceHandleByUUID(a.dvrId);
    }
}

TEST_F(PreviewControl, AFailedStartLeavesTheCellStoppedWithTheCallbacksRegistered) {
    // Only the start request is made to fail; the registrations before it still succeed.
    control->answer(6, 4000005);
    control->setBoundStreaming(0, 16);
    set(0, node(2));
    EXPECT_EQ(sent().size(), 5u);
    EXPECT_EQ(control->getChannelState(0), IfStreamingControl::kStopped);

    control->answer(6, 1);
    control->startStreaming(0);
    control->flush();
    // The callbacks stayed registered through the failure, so the second try consists of the start
    // alone.
    EXPECT_EQ(sent().size(), 1u);
    EXPECT_EQ(control->getChannelState(0), IfStreamingControl::kPlaying);
}

TEST_F(PreviewControl, SettingACellAgainSendsOnlyWhatChanged) {
    control->setBoundStreaming(0, 16);
    set(0, node(2));
    control->takeRequests();
    const intptr_t handle = ScriptedPreviewControl::handleOf(2);

    set(0, node(2));
    EXPECT_TRUE(sent().empty()) << "same camera, same stream, on the page";

    // Moves the page to cells 16 to 31, leaving cell 0 outside. Setting the same node again then
    // pauses its stream but keeps it open, so the handle stays valid for the steps below.
    control->setBoundStreaming(16, 16);
    set(0, node(2));
    EXPECT_EQ(sent(), (std::vector<Sent>{{10, handle, 1}, {12, handle, 1}})) << "off the page: paused";
    EXPECT_EQ(control->getChannelState(0), IfStreamingControl::kPaused);

    set(0, node(2, 1));
    const std::vector<Sent> switched = sent();
    // The switch opens no new stream: option 8 changes the stream number, and the pause is then
    // sent once more for the same handle.
    ASSERT_EQ(switched.size(), 2u);
    EXPECT_EQ(switched[0].id, 8);
    EXPECT_EQ(switched[0].param2, 0);
    EXPECT_EQ(switched[1], (Sent{10, handle, 1})) << "still paused after the switch";
    EXPECT_EQ(control->getPreviewInfo(0).streamNo, 1);
    EXPECT_EQ(control->getChannelState(0), IfStreamingControl::kPaused);

    // A paused cell is resumed, not started again.
    control->startStreaming(0);
    control->flush();
    EXPECT_EQ(sent(), (std::vector<Sent>{{10, handle, 0}, {12, handle, 0}}));

    // A camera number of -1 marks a cell with nothing to play, so the stream is stopped and the
    // cell's record wiped.
    ViewPortChannelInfo empty = node(-1);
    set(0, empty);
    const std::vector<Sent> stopped = sent();
    ASSERT_EQ(stopped.size(), 1u);
    EXPECT_EQ(stopped[0].id, 7);
    const KyvPreviewInfo cleared = control->getPreviewInfo(0);
    // Camera 0 is also a real camera number, so this field alone does not tell that a cell is
    // empty; the null handle and the stopped state do.
    EXPECT_EQ(cleared.cameraUid, 0);
    EXPECT_EQ(cleared.streamNo, 0);
    EXPECT_EQ(cleared.frameBufferCount, 0);
    EXPECT_EQ(cleared.decodeMode, 0);
    EXPECT_EQ(cleared.posEnable, 0);
    EXPECT_EQ(cleared.streamHandle, nullptr);
    EXPECT_EQ(control->getChannelState(0), IfStreamingControl::kStopped);
    EXPECT_EQ(freeUnits(), kPreviewUnits);
}

TEST_F(PreviewControl, ACellOfAnotherCameraOrANodeNotToBeShownIsStoppedOrNotStarted) {
    control->setBoundStreaming(0, 16);
    set(0, node(2));
    control->takeRequests();

    set(0, node(4));
    const std::vector<SentRequest> retarget = control->takeRequests();
    // Stopping the only stream gives the unit back, and the next start has to register again: 7,
    // then 14, 3, 4, 5 and 6. With another cell of A still playing, the start would be a single
    // request.
    ASSERT_EQ(retarget.size(), 6u) << "stop, unit back, then register again and start";
    EXPECT_EQ(retarget[0].id, 7);
    EXPECT_EQ(retarget[0].record.cameraUid, 2);
    EXPECT_EQ(retarget[5].id, 6);
    EXPECT_EQ(retarget[5].record.cameraUid, 4);

    // Each of the three nodes differs from a playable one in a single field, so each condition is
    // tested by itself.
    ViewPortChannelInfo disabled = node(5);
    disabled.cameraEnable = 0;
    ViewPortChannelInfo notShowable = node(5);
    // Has the lowest bit set, just like the playable value 1, so a check of that bit alone would
    // start it.
    notShowable.connetOrDisplayMode = 0x8001;
    ViewPortChannelInfo disconnected = node(5);
    disconnected.connetOrDisplayMode = 0;
    for (const ViewPortChannelInfo& hidden : {disabled, notShowable, disconnected}) {
        set(1, hidden);
        EXPECT_TRUE(sent().empty()) << hidden.connetOrDisplayMode;
        EXPECT_EQ(control->getChannelState(1), IfStreamingControl::kStopped);
    }
}

TEST_F(PreviewControl, ABoundPageMayWrapPastTheLastCell) {
    control->setBoundStreaming(30, 16);
    for (int channel = 0; channel < IfStreamingControl::kCellCount; ++channel) {
        // Sixteen cells from 30 on: 30 to 35 are the last six of 36, and the other ten wrap round
        // to 0 to 9.
        const bool expected = channel >= 30 || channel <= 9;
        EXPECT_EQ(control->isBoundStreaming(channel, true), expected) << channel;
    }
    // A count of 0 keeps the page size.
    control->setBoundStreaming(0, 0);
    // The size of 16 from the first call still holds, so the page is now cells 0 to 15.
    EXPECT_TRUE(control->isBoundStreaming(15, true));
    EXPECT_FALSE(control->isBoundStreaming(16, true));
}

TEST_F(PreviewControl, SwappingCellsMovesTheAudioAndTheUserDataWithTheStreams) {
    control->setBoundStreaming(0, 16);
    set(3, node(7));
    set(4, node(8));
    control->startAudio(3);
    control->flush();
    control->takeRequests();
    EXPECT_EQ(control->getAudioChannel(), 3);

    control->switchChannelStreaming(3, 4);
    control->flush();

    // Streams keep running through a swap and only get new user data: camera 8's stream is now
    // marked 3 and camera 7's is marked 4. Without this their frames would still carry the old
    // cell numbers.
    EXPECT_EQ(sent(), (std::vector<Sent>{{2, ScriptedPreviewControl::handleOf(8), 3},
                                         {2, ScriptedPreviewControl::handleOf(7), 4}}));
    // Sound stays with camera 7, which has moved from cell 3 to cell 4, and no audio request was
    // needed for it.
    EXPECT_EQ(control->getAudioChannel(), 4);
    EXPECT_EQ(control->getPreviewInfo(3).cameraUid, 8);
    EXPECT_EQ(control->getPreviewInfo(4).cameraUid, 7);
    EXPECT_EQ(control->getPreviewInfo(3).userDefinedData, reinterpret_cast<KyvUserDefinedData>(3));
    EXPECT_EQ(control->getPreviewInfo(4).userDefinedData, reinterpret_cast<KyvUserDefinedData>(4));

    // Audio on the second cell of a swap comes back to the first.
    control->switchChannelStreaming(4, 3);
    control->flush();
    EXPECT_EQ(control->getAudioChannel(), 3);

    // One audio cell at a time.
    control->takeRequests();
    control->startAudio(4);
    control->flush();
    // After the second swap camera 7 is back in cell 3. Its sound is switched off before camera
    // 8's is switched on.
    EXPECT_EQ(sent(), (std::vector<Sent>{{9, ScriptedPreviewControl::handleOf(7), 0},
                                         {9, ScriptedPreviewControl::handleOf(8), 1}}));
    EXPECT_EQ(control->getAudioChannel(), 4);
}

// The answer of the POS device count, setting 1410001: the table head's count word.
testsupport::SettingScript posDeviceCount(int32_t count) {
    testsupport::SettingScript script;
    // The reply holds the count word and nothing of the table behind it.
    script.secondReply.resize(sizeof(int32_t));
    std::memcpy(script.secondReply.data(), &count, sizeof(count));
    return script;
}

TEST_F(PreviewControl, ThePosDeviceTableIsSizedByTheRecordersCountWithinBounds) {
    using testsupport::SettingExport;
    // Its execute is not scripted, so its reads reach the setting scripts installed below.
    IfPreviewStreamingControl plain(videoCallback, audioCallback, posCallback, false);
    testsupport::SettingScript table;
    // Runs on the buffer the control allocated. Each entry must already hold id -1, and writing
    // the last one, index 2 for a count of 3, shows up in the caller's table.
    table.fill = [](void*, void* second) {
        auto* head = static_cast<PosDeviceTableRecord*>(second);
        auto* devices = static_cast<PosDeviceRecord*>(head->posDevices.entries);
        for (int32_t device = 0; device < head->posDevices.capacity; ++device) {
            EXPECT_EQ(devices[device].id, -1);
        }
        devices[head->posDevices.capacity - 1].id = 9;
    };
    settings.scriptAnyHandle(SettingExport::Get, 1410000, table);

    settings.scriptAnyHandle(SettingExport::Get, 1410001, posDeviceCount(3));
    PosDeviceTableRecord record{};
    ASSERT_TRUE(plain.getPosDeviceList(a.dvrId, &record));
    ASSERT_NE(record.posDevices.entries, nullptr);
    EXPECT_EQ(record.posDevices.count, 3);
    EXPECT_EQ(static_cast<PosDeviceRecord*>(record.posDevices.entries)[2].id, 9);
    // The caller owns the entries after a successful read and frees them as an array of the type
    // they were allocated as.
    delete[] static_cast<PosDeviceRecord*>(record.posDevices.entries);

    // The count sizes an allocation: nothing beyond 1 to 256 is taken from the recorder.
    for (const int32_t count : {0, -1, 257, 0x7FFFFFFF}) {
        settings.scriptAnyHandle(SettingExport::Get, 1410001, posDeviceCount(count));
        PosDeviceTableRecord refused{};
        EXPECT_FALSE(plain.getPosDeviceList(a.dvrId, &refused)) << count;
        // A refused read must leave no array behind, as a caller that got false frees nothing.
        EXPECT_EQ(refused.posDevices.entries, nullptr) << count;
    }
    int tableReads = 0;
    for (const testsupport::SettingCall& call : settings.calls()) {
        tableReads += call.id == 1410000 ? 1 : 0;
    }
    // The single table read belongs to the count of 3; the four refused counts ended the call
    // before the table was asked for.
    EXPECT_EQ(tableReads, 1);
}

// Feeds the control made-up processor times through a file of its own and triggers the load check
// by hand, so each step has an exact load.
class CpuLoad : public PreviewControl {
protected:
    void SetUp() override {
        PreviewControl::SetUp();
        statPath = dataFolder.path() + "/stat";
        IfPreviewStreamingControl::setSystemTimesFile(QString::fromStdString(statPath));
    }

    void TearDown() override {
        // The path is static and outlives the control, so without this later tests would go on
        // reading the made-up file.
        IfPreviewStreamingControl::setSystemTimesFile(QStringLiteral("/proc/stat"));
        PreviewControl::TearDown();
    }

    // Adds a period of 100 ticks in which the load was `load` per cent, then lets the timer tick.
    void tick(int load) {
        // The counters only grow, as in the system's file, and the load comes from the difference
        // between two samples: 95 busy and 5 idle ticks give 95 per cent.
        user += load;
        idle += 100 - load;
        QFile file(QString::fromStdString(statPath));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QStringLiteral("cpu  %1 0 0 %2 0 0 0 0 0 0\n").arg(user).arg(idle).toUtf8());
        // Closing writes the buffered text out before the control reads the file.
        file.close();
        // Runs the check on the control's thread and returns when it is done, so its requests can
        // be read straight away. Calling this from that thread itself would deadlock.
        QMetaObject::invokeMethod(control.get(), "onCheckCPULoading", Qt::BlockingQueuedConnection);
    }

    std::string statPath;
    uint64_t user = 1000;
    uint64_t idle = 1000;
};

TEST_F(CpuLoad, HighAndLowLoadsSwitchOneBoundStreamPerTick) {
    control->setBoundStreaming(0, 16);
    set(1, node(1));
    set(2, node(2));
    set(20, node(9));
    control->takeRequests();
    const intptr_t first = ScriptedPreviewControl::handleOf(1);
    const intptr_t second = ScriptedPreviewControl::handleOf(2);

    // Option 13 with 1 limits a stream to key frames, and with 0 lifts that. Loads of 95 and 99
    // each limit one more stream, 80 changes nothing, and 75 and 10 each release one, in cell
    // order both ways. Cell 20 is off the page and never appears.
    const struct {
        int load;
        std::vector<Sent> expected;
    } ticks[] = {
        {100, {}},  // the first sample only starts the count
        {95, {{13, first, 1}}},
        {99, {{13, second, 1}}},
        {97, {}},  // every bound stream decodes key frames already
        {80, {}},
        {75, {{13, first, 0}}},
        {10, {{13, second, 0}}},
        {0, {}},
    };
    // The steps depend on each other: each load meets the streams as the previous ticks left them.
    for (const auto& step : ticks) {
        tick(step.load);
        EXPECT_EQ(sent(), step.expected) << "load " << step.load;
    }
}

TEST_F(PreviewControl, StopAllWithWaitDropsTheQueuedStartsAndReturnsWithEveryCellStopped) {
    control->setBoundStreaming(0, 36);
    // Holds the control up in a request so that the other starts pile up behind it in the queue.
    // The cells are therefore set without a flush, which would wait for the release.
    control->hold();
    for (int channel = 0; channel < 20; ++channel) {
        control->setStreaming(channel, node(channel));
    }
    // From here on one start is known to be under way when the stop arrives.
    ASSERT_TRUE(testsupport::waitUntil([&] { return control->isHeldUp(); }));

    // The call blocks until everything has stopped, so it needs a thread of its own while this one
    // releases the control.
    std::future<void> stopping = std::async(std::launch::async, [&] { control->stopAllStreaming(true); });
    // Gives the stop time to be waiting before the control is let go.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    control->release();
    stopping.get();

    const std::vector<Sent> requests = sent();
    // The 1 tells this request from the 14 with 0 that opens a registration.
    const auto stopAll = std::find(requests.begin(), requests.end(), Sent{14, 1, 0});
    ASSERT_NE(stopAll, requests.end());
    EXPECT_TRUE(std::none_of(stopAll, requests.end(), [](const Sent& sent) { return sent.id == 6; }));
    // At most the start that was already under way gets through; the others of the 20 are dropped
    // from the queue.
    EXPECT_LE(std::count_if(requests.begin(), requests.end(), [](const Sent& sent) { return sent.id == 6; }), 1);
    for (int channel = 0; channel < IfStreamingControl::kCellCount; ++channel) {
        EXPECT_EQ(control->getChannelState(channel), IfStreamingControl::kStopped) << channel;
    }
    EXPECT_EQ(freeUnits(), kPreviewUnits);

    // The queue works again afterwards.
    set(0, node(0));
    EXPECT_EQ(control->getChannelState(0), IfStreamingControl::kPlaying);
}

// The same fixture with a regular connection check, without which the tests here could not wait
// for the loss to be noticed.
class LostRecorder : public PreviewControl {
protected:
    std::chrono::milliseconds checkInterval() const override { return std::chrono::milliseconds(500); }
};

TEST_F(LostRecorder, ItsStreamsStopAndItsUnitComesBackBeforeItIsDisconnected) {
    control->setBoundStreaming(0, 16);
    set(0, node(1));
    set(1, node(2));
    control->takeRequests();

    emulator.kill();
    ASSERT_TRUE(log.waitFor("deviceDisconnected", a.dvrId));

    // Taken with their records, since the camera numbers show which stream each stop belongs to.
    // No flush is needed: the stops have to be out before the disconnection is logged.
    const std::vector<SentRequest> requests = control->takeRequests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ((Sent{requests[0].id, requests[0].param1, requests[0].param2}), (Sent{14, 1, 0}));
    EXPECT_EQ(requests[1].id, 7);
    EXPECT_EQ(requests[1].record.cameraUid, 1);
    EXPECT_EQ(requests[2].id, 7);
    EXPECT_EQ(requests[2].record.cameraUid, 2);
    EXPECT_EQ(control->getChannelState(0), IfStreamingControl::kStopped);
    EXPECT_EQ(control->getChannelState(1), IfStreamingControl::kStopped);
}

} // namespace
} // namespace streamingtest
