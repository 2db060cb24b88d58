// The clip export engine over the connection manager and the emulator: the open record, the playback unit,
// the failure slots, the size question, the refusals, a cancel while packages arrive, and a whole export of
// the emulator's recording read back with ffprobe and ffmpeg.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSignalSpy>

#include <algorithm>
#include <array>
#include <atomic>
#include <mutex>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "ClipExportFixture.h"
#include "ClipPackages.h"
#include "ExportProgress.h"
#include "KyvCode.h"
#include "ProbedClip.h"
#include "WaitUntil.h"
#include "export/IfOutputVideoClipThread.h"

namespace exporttest {
namespace {

using namespace std::chrono_literals;

// The engine with every request it sends itself recorded; the size question answered by the script.
class RecordingClipEngine : public IfOutputVideoClipDialog {
public:
    // The scripted outcome of one size question: the command's result code, and the size and
    // progress unit written back into the request.
    struct SizeAnswer {
        int result;
        uint32_t size;
        uint32_t unit;
    };

    using IfOutputVideoClipDialog::IfOutputVideoClipDialog;

    // Notes the option, then answers the size question from the script or passes the request on to
    // the engine. The lock covers the list alone, so the base call runs without the mutex and a
    // request sent from inside it can be recorded too.
    int execute(const QUuid& target, int op, int service, int id, intptr_t param1, intptr_t param2) override {
        {
            std::lock_guard lock(mutex);
            options.push_back(id);
        }
        // Without a scripted answer even the size question goes on to the connection manager.
        if (id == KYVOPT_BACKUP_QUERY_PERIOD && sizeAnswer) {
            auto* request = reinterpret_cast<KyvBackupPeriod*>(param1);
            sizeRequest = *request;
            // The camera ids are kept as a vector of exactly cameraCount entries, so the test can
            // compare their number and order once the call has returned.
            sizeCameras.assign(request->cameras, request->cameras + request->cameraCount);
            request->size = sizeAnswer->size;
            request->progressUnit = sizeAnswer->unit;
            return sizeAnswer->result;
        }
        return IfOutputVideoClipDialog::execute(target, op, service, id, param1, param2);
    }

    // Counts the requests sent through execute; the ones the writer thread handles, such as the
    // playback open, are found in recordingWriter->requests() instead.
    int count(int option) const {
        std::lock_guard lock(mutex);
        return static_cast<int>(std::count(options.begin(), options.end(), option));
    }

    // Set by a test before it calls getClipSize; the two fields after it are filled only when this
    // answer is used.
    std::optional<SizeAnswer> sizeAnswer;
    KyvBackupPeriod sizeRequest{};
    std::vector<int32_t> sizeCameras;

private:
    mutable std::mutex mutex;
    std::vector<int> options;
};

class ClipEngine : public ClipExportFixture {
protected:
    // The fixture's engine owns the new object, so the returned reference is valid only until
    // engine.reset() or the next make call. It gives access to the request counts that the base
    // pointer does not offer.
    RecordingClipEngine& makeRecordingEngine(RecordingClipThread::Script answers = {}) {
        auto* recording = new RecordingClipEngine(nullptr, recordingWriterFactory(std::move(answers)));
        engine.reset(recording);
        return *recording;
    }
    // Units still free for this recorder. Tests compare it with the value before the start: one
    // less while the engine holds a unit, the same again once it is given back.
    int freePlaybackUnits() { return entry(recorder.dvrId).playbackCount->available(); }
    // Call drain() on the writer first, or requests still waiting in its queue are not counted.
    int writerRequests() { return static_cast<int>(recordingWriter->requests().size()); }
};

TEST_F(ClipEngine, TheOpenRecordCarriesCameraRootPeriodAndTheFixedWords) {
    makeEngine(false);
    ASSERT_TRUE(startCameraZero(30));
    // The requests are handled on the writer's side, so the open record can be read only after the
    // queue has been worked off.
    recordingWriter->drain();
    const auto requests = recordingWriter->requests();
    ASSERT_FALSE(requests.empty());
    ASSERT_EQ(requests.front().option, KYVOPT_RECORDED_MEDIA_PLAYBACK_OPEN);
    const KyvPlaybackInfo& record = requests.front().record;
    const std::string root = exportFolder.path() + "/127.0.0.1";
    EXPECT_EQ(record.cameraId, 0);
    EXPECT_EQ(std::string(record.path), root);
    EXPECT_EQ(record.path[root.size()], '\0');
    EXPECT_EQ(record.beginTime.type, KYV_TIME_LINUX);
    EXPECT_EQ(record.beginTime.high, kPeriodStart);
    EXPECT_EQ(record.beginTime.low, 0u);
    EXPECT_EQ(record.endTime.type, KYV_TIME_LINUX);
    // The end is the start plus the 30 s asked for, 1709542830, in whole seconds with the low word
    // left at 0.
    EXPECT_EQ(record.endTime.high, kPeriodStart + 30);
    EXPECT_EQ(record.endTime.low, 0u);
    EXPECT_EQ(record.gopCount, 5);
    EXPECT_EQ(record.flags, 0xA07u);
    // The engine's own address has to be the user data, because receiveFrame finds its engine
    // through that pointer; ClipPackages::send passes the same one.
    EXPECT_EQ(record.userData, engine.get());
    EXPECT_EQ(record.secondaryId, 0);
    EXPECT_EQ(record.dataRequestType, 0);
    EXPECT_EQ(record.qualityMode, 0);
    EXPECT_EQ(record.outputFormat, 0u);
}

// The first start gets as far as taking the unit and registering the callback, then fails on its
// folder. The second start must reuse both, so the free units and the registration count stay
// where the first one left them.
TEST_F(ClipEngine, ASecondStartForTheSameRecorderTakesNoSecondUnitNorRegistration) {
    RecordingClipEngine& recording = makeRecordingEngine();
    const int freeBefore = freePlaybackUnits();
    ranges = {{QDateTime::fromSecsSinceEpoch(kPeriodStart, Qt::UTC),
               QDateTime::fromSecsSinceEpoch(kPeriodStart + 30, Qt::UTC)}};
    const QString missing = QString::fromStdString(exportFolder.file("missing"));
    // Called directly because startCameraZero exports into the scratch folder itself, which
    // exists.
    EXPECT_FALSE(recording.startExport(&recorder.dvrId, mask.data(), &ranges, false, false, missing, kRecorderFolder));
    EXPECT_TRUE(recording.holdsUnit()) << "the unit stays after a folder that cannot be made";
    EXPECT_EQ(freePlaybackUnits(), freeBefore - 1);
    EXPECT_EQ(recording.count(KYVOPT_RECORDED_MEDIA_PLAYBACK_SET_MEDIA_CALL_BACK), 1);

    ASSERT_TRUE(startCameraZero(30));
    EXPECT_EQ(freePlaybackUnits(), freeBefore - 1);
    EXPECT_EQ(recording.count(KYVOPT_RECORDED_MEDIA_PLAYBACK_SET_MEDIA_CALL_BACK), 1);
    // One cancel gives back the single unit, although two starts were made.
    recording.onCancelExport();
    EXPECT_EQ(freePlaybackUnits(), freeBefore);
}

TEST_F(ClipEngine, AFailureOnTheLastCameraEndsTheExportAtAHundred) {
    // Only the open request fails: 0 is not the success code, and the other options are answered
    // with KYVCODE_S_OKAY. Camera 0 is the only one selected, so its failure is also that of the
    // last camera.
    makeRecordingEngine([](int option) { return option == KYVOPT_RECORDED_MEDIA_PLAYBACK_OPEN ? 0 : KYVCODE_S_OKAY; });
    QSignalSpy progress(engine.get(), &IfOutputVideoClipDialog::currentProgress);
    QSignalSpy closes(engine.get(), &IfOutputVideoClipDialog::closePlayback);
    const int freeBefore = freePlaybackUnits();
    ASSERT_TRUE(startCameraZero(30));
    ASSERT_TRUE(waitForClosedPlayback());
    // Exactly one progress signal is expected, straight to 100, since no package arrived that
    // could have reported a step in between.
    ASSERT_EQ(progress.count(), 1);
    EXPECT_EQ(progress.front().front().toInt(), 100);
    EXPECT_EQ(closes.count(), 1);
    EXPECT_EQ(freePlaybackUnits(), freeBefore);
}

struct SizeCase {
    const char* name;
    RecordingClipEngine::SizeAnswer answer;
    uint32_t mebibytes;
};

// GoogleTest finds this overload by the argument's namespace, so it has to stay beside the type;
// without it a failing case is printed as raw bytes.
void PrintTo(const SizeCase& sizeCase, std::ostream* out) {
    *out << sizeCase.name;
}

class ClipSize : public ClipEngine, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(ClipSize, TheAnswerTimesItsUnitInWholeMebibytes) {
    RecordingClipEngine& recording = makeRecordingEngine();
    recording.sizeAnswer = GetParam().answer;
    // Ids with a gap between them show that the list itself is passed on, not just a count or a
    // run from 0.
    const int cameras[2] = {0, 5};
    const QVector<QDateTime> range{QDateTime::fromSecsSinceEpoch(kPeriodStart, Qt::UTC),
                                   QDateTime::fromSecsSinceEpoch(kPeriodStart + 600, Qt::UTC)};
    // The range is a flat pair of start and end, ten minutes apart, unlike the list of pairs that
    // startExport takes.
    EXPECT_EQ(recording.getClipSize(&recorder.dvrId, cameras, 2, &range), GetParam().mebibytes);
    EXPECT_EQ(recording.count(KYVOPT_BACKUP_QUERY_PERIOD), 1);
    EXPECT_EQ(recording.sizeCameras, (std::vector<int32_t>{0, 5}));
    EXPECT_EQ(recording.sizeRequest.startTime.high, kPeriodStart);
    EXPECT_EQ(recording.sizeRequest.endTime.high, kPeriodStart + 600);
}

// The result is size times unit divided by 1048576, rounded down: 3 times 700000 is 2100000 bytes,
// a little over 2 MiB, and gives 2. The refused case fills in a size as well, so its 0 can come
// only from the result code.
INSTANTIATE_TEST_SUITE_P(Answers, ClipSize,
                         ::testing::Values(SizeCase{"WholeMebibytes", {KYVCODE_S_OKAY, 3000, 1048576}, 3000},
                                           SizeCase{"RemainderDropped", {KYVCODE_S_OKAY, 3, 700000}, 2},
                                           SizeCase{"Refused", {0, 3000, 1048576}, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// One way to spoil a request that would otherwise be accepted. The change is a plain function
// pointer, so the lambdas given for it cannot capture anything.
struct RefusedStart {
    const char* name;
    // Changes the fixture's request before the start.
    void (*change)(std::array<char, IfOutputVideoClipDialog::kCameraSlots>& mask, QString& folder,
                   QString& recorderFolder);
};

void PrintTo(const RefusedStart& refused, std::ostream* out) {
    *out << refused.name;
}

class ClipStartRefused : public ClipEngine, public ::testing::WithParamInterface<RefusedStart> {};

// These requests must be turned down before the engine takes a unit or registers its callback,
// earlier than the folder that cannot be made, which leaves both in place.
TEST_P(ClipStartRefused, NothingIsSentAndNoUnitTaken) {
    RecordingClipEngine& recording = makeRecordingEngine();
    const int freeBefore = freePlaybackUnits();
    QString folder = QString::fromStdString(exportFolder.path());
    QString recorderFolder = kRecorderFolder;
    // This alters the fixture's own mask, which does no harm to other cases because GoogleTest
    // builds a new fixture for each test.
    GetParam().change(mask, folder, recorderFolder);
    ranges = {{QDateTime::fromSecsSinceEpoch(kPeriodStart, Qt::UTC),
               QDateTime::fromSecsSinceEpoch(kPeriodStart + 30, Qt::UTC)}};
    EXPECT_FALSE(recording.startExport(&recorder.dvrId, mask.data(), &ranges, false, false, folder, recorderFolder));
    EXPECT_EQ(recording.count(KYVOPT_RECORDED_MEDIA_PLAYBACK_SET_MEDIA_CALL_BACK), 0);
    // Draining first makes the zero below meaningful: a request that was still queued would
    // otherwise be missed.
    recordingWriter->drain();
    EXPECT_EQ(writerRequests(), 0);
    EXPECT_EQ(freePlaybackUnits(), freeBefore);
}

INSTANTIATE_TEST_SUITE_P(
    Requests, ClipStartRefused,
    ::testing::Values(RefusedStart{"NoCameraSelected", [](auto& mask, QString&, QString&) { mask.fill(0); }},
                      // The root "<folder>/127.0.0.1" of exactly 256 UTF-8 bytes.
                      RefusedStart{"RootOf256Bytes",
                                   [](auto&, QString& folder, QString&) {
                                       const int rest = 256 - static_cast<int>(folder.toUtf8().size()) - 11;
                                       folder += "/" + QString(rest, QLatin1Char('r'));
                                   }},
                      RefusedStart{"RecorderFolderLeavesTheRoot",
                                   [](auto&, QString&, QString& recorderFolder) { recorderFolder = ".."; }}),
    [](const auto& info) { return std::string(info.param.name); });

// The refused start must leave the running export alone, so neither the writer's requests nor the
// callback registrations may grow.
TEST_F(ClipEngine, AStartWhileAnExportRunsIsRefused) {
    RecordingClipEngine& recording = makeRecordingEngine();
    ASSERT_TRUE(startCameraZero(30));
    recordingWriter->drain();
    // Taken after a drain, so that the first start's own requests are not mistaken for new ones
    // later.
    const int requests = writerRequests();
    EXPECT_FALSE(startCameraZero(30));
    recordingWriter->drain();
    EXPECT_EQ(writerRequests(), requests);
    EXPECT_EQ(recording.count(KYVOPT_RECORDED_MEDIA_PLAYBACK_SET_MEDIA_CALL_BACK), 1);
}

TEST_F(ClipEngine, ACancelWhilePackagesArriveFinishesAReadableFile) {
    makeEngine(false);
    ASSERT_TRUE(startCameraZero(60));
    std::atomic<uint32_t> fed{0};
    // Plays the part of the SDK's callback thread and goes on sending after the cancel, up to the
    // end package, so the engine has to cope with packages for an export that is already over.
    std::thread feeder([this, &fed] {
        ClipPackages packages(*engine, kPeriodStart);
        for (uint32_t second = 0; second < 60; ++second) {
            packages.keySeconds(second, second + 1, 10, 352, 240);
            fed = second + 1;
        }
        packages.end(60);
    });
    // Five seconds fed are 50 key frames, well above the ten that leave no file in the pipeline
    // cases, so there is something to finish when the cancel comes.
    ASSERT_TRUE(testsupport::waitUntil([&] { return fed >= 5; }));
    engine->onCancelExport();
    // The feeder holds a reference to the engine, so it must be joined before engine.reset()
    // destroys it.
    feeder.join();
    EXPECT_FALSE(engine->holdsUnit());
    engine.reset();
    const std::string path = periodFolder(60) + "/1.avi";
    const auto streams = testsupport::probeClip(path);
    ASSERT_TRUE(streams);
    const auto video = testsupport::streamOfType(*streams, "video");
    ASSERT_TRUE(video);
    // How many frames got in before the cancel depends on timing, so the test asks only that there
    // are some and that they decode.
    EXPECT_GT(video->frames, 0);
    EXPECT_EQ(testsupport::clipDecodeErrors(path), "");
}

TEST_F(ClipEngine, TheEmulatorsRecordingBecomesOneClipWithPicturesAndSound) {
    makeEngine(true);
    // The packages' progress and the stream's end are signalled on the SDK's callback thread.
    testsupport::QueuedSignalSpy progress(engine.get(), &IfOutputVideoClipDialog::currentProgress);
    testsupport::QueuedSignalSpy closes(engine.get(), &IfOutputVideoClipDialog::closePlayback);
    const int freeBefore = freePlaybackUnits();
    ASSERT_TRUE(startCameraZero(30));
    ASSERT_TRUE(testsupport::waitUntil(
        [&] {
            // Queued signals are delivered here, on the test's thread; without this call the spies
            // would stay empty and the wait would run into its limit.
            QCoreApplication::processEvents();
            // All three are needed: the close signal, the returned unit and the final progress
            // come from different threads and need not be seen in the same round.
            return closes.size() > 0 && !engine->holdsUnit() && progressReachedTheEnd(progress);
        },
        100s));
    EXPECT_EQ(freePlaybackUnits(), freeBefore);
    engine.reset();

    const std::string path = periodFolder(30) + "/1.avi";
    const auto streams = testsupport::probeClip(path);
    ASSERT_TRUE(streams);
    ASSERT_EQ(streams->size(), 2u) << streams->front().type << " " << streams->front().codec << " "
                                    << streams->front().frames << " " << streams->front().sampleRate;
    const auto video = testsupport::streamOfType(*streams, "video");
    const auto audio = testsupport::streamOfType(*streams, "audio");
    ASSERT_TRUE(video);
    ASSERT_TRUE(audio);
    EXPECT_EQ(video->width, 320);
    EXPECT_EQ(video->height, 240);
    // The camera sends G.711, but the file holds the decoded 16-bit samples.
    EXPECT_EQ(audio->codec, "pcm_s16le");
    EXPECT_EQ(audio->sampleRate, 8000);
    EXPECT_EQ(audio->channels, 1);
    ASSERT_FALSE(video->frameRate.empty());
    // The rate is a fraction in text; "25/1" gives 25, and then 700 to 800 frames pass the
    // tolerance of two seconds below.
    const double rate = std::stod(video->frameRate.substr(0, video->frameRate.find('/')));
    EXPECT_NEAR(video->frames / rate, 30.0, 2.0);
    EXPECT_EQ(testsupport::clipDecodeErrors(path), "");
}

} // namespace
} // namespace exporttest
