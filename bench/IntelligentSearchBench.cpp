// The intelligent search over a recording of the recorder emulator as the demo's recorder has it (352x240
// Motion-JPEG at 25 frames a second, a moving picture), against the bare SDK asking the same recorder for the
// same frames: minutes of recording searched per minute. Two rectangles: one that sees motion in every
// frame (a hit a second with the interval of 1 s, so a seek a second and More after every 20 hits), and one
// of no width, which never hits (every frame stepped to and compared). For the search it also says where the
// time goes: in the SDK's requests (the recorder's answers, fetching and decoding), in the frame callback
// (comparing, and converting a hit's picture, while the SDK's request may still run) and between the requests
// (the client's turn: the queued decision, its event loop and the command gate). The debug lines go nowhere,
// as in PLDConsole without -console. Run by hand: bin/intelligent_search_bench [minutes of recording, 20 when
// not given]
#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QUuid>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <string>
#include <utility>

#include "KyvCode.h"
#include "QuorSDK.h"
#include "RecorderEmulatorProcess.h"
#include "core/DVRConnectManager.h"
#include "core/RecorderStore.h"
#include "core/ServiceNumbers.h"
#include "interface/search/IfIntelligentSearch.h"
#include "interface/search/KyvDateTime.h"

namespace {

using Clock = std::chrono::steady_clock;
using Seconds = std::chrono::duration<double>;

constexpr uint32_t kRecordingStart = 1718000000;
// The search starts a little into the recording.
constexpr uint32_t kSearchStart = kRecordingStart + 5;
constexpr int kCamera = 0;
constexpr int kFramesPerSecond = 25;
constexpr auto kPatience = std::chrono::minutes(60);
// The search's open record: whole GOPs, decoded pictures, no full decode; ten GOPs ahead.
constexpr uint32_t kOpenFlags = 2567;
constexpr int kGopCount = 10;

double secondsSince(Clock::time_point start) {
    return Seconds(Clock::now() - start).count();
}

long long nanosecondsNow() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
}

void dropDebugLines(QtMsgType type, const QMessageLogContext&, const QString& line) {
    if (type != QtDebugMsg && type != QtInfoMsg) {
        std::fprintf(stderr, "%s\n", qPrintable(line));
    }
}

struct Rectangle {
    const char* name;
    double left;
    double right;
};

// The frame callback of the search, timed: the search registers it in place of its own.
struct CallbackTimes {
    KyvPlaybackMediaCallback searchCallback = nullptr;
    std::atomic<long long> nanoseconds{0};
    std::atomic<long long> calls{0};
};
CallbackTimes callbackTimes;

int32_t timedSearchCallback(KyvHandle stream, KyvUserDefinedData userData, KyvFramePackageHeader* record) {
    const long long start = nanosecondsNow();
    const int32_t result = callbackTimes.searchCallback(stream, userData, record);
    const long long end = nanosecondsNow();
    callbackTimes.nanoseconds += end - start;
    ++callbackTimes.calls;
    return result;
}

// The search with its requests timed by option, and the time between the end of one stepping request and the
// start of the next: the client's turn (the queued decision, its event loop, the command gate).
class TimedSearch : public IfIntelligentSearch {
public:
    int execute(const QUuid& recorder, int op, int service, int id, intptr_t param1,
                intptr_t param2) override {
        if (id == KYVOPT_RECORDED_MEDIA_PLAYBACK_SET_MEDIA_CALL_BACK &&
            reinterpret_cast<KyvPlaybackMediaCallback>(param1) != &timedSearchCallback) {
            callbackTimes.searchCallback = reinterpret_cast<KyvPlaybackMediaCallback>(param1);
            param1 = reinterpret_cast<intptr_t>(&timedSearchCallback);
        }
        const bool step =
            id == KYVOPT_RECORDED_MEDIA_PLAYBACK_NEXT || id == KYVOPT_RECORDED_MEDIA_PLAYBACK_SEEK;
        const long long start = nanosecondsNow();
        if (step && lastStepEnd != 0) {
            betweenNanoseconds += start - lastStepEnd;
        }
        const int result = IfIntelligentSearch::execute(recorder, op, service, id, param1, param2);
        if (step) {
            lastStepEnd = nanosecondsNow();
            requests[id].first += lastStepEnd - start;
            ++requests[id].second;
        }
        return result;
    }

    std::map<int, std::pair<long long, long long>> requests;
    long long betweenNanoseconds = 0;

private:
    long long lastStepEnd = 0;
};

// The whole span searched as an operator does it, More after every full batch; its wall time in seconds.
double searchSpan(const QUuid& recorder, const Rectangle& rectangle, int minutes, TimedSearch& search) {
    bool completed = false;
    int found = 0;
    QObject::connect(&search, &IfIntelligentSearch::completeSearch, &search,
                     [&](QList<IntelligentSearchResult*>& results) {
                         completed = true;
                         found = static_cast<int>(results.size());
                     });
    IntelligentSearchCondition condition;
    condition.recorder = recorder;
    condition.camera = kCamera;
    condition.startTime = kSearchStart;
    condition.endTime = kSearchStart + 60 * static_cast<uint32_t>(minutes);
    condition.sensitivity = 3;
    condition.interval = 1;
    condition.regionLeft = rectangle.left;
    condition.regionTop = 0.3;
    condition.regionRight = rectangle.right;
    condition.regionBottom = 0.7;
    const Clock::time_point start = Clock::now();
    bool asked = search.startSearch(condition);
    while (asked && secondsSince(start) < Seconds(kPatience).count()) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
        if (!completed) {
            continue;
        }
        completed = false;
        asked = found >= IfIntelligentSearch::kBatchSize && search.moreSearch();
    }
    return secondsSince(start);
}

void reportSearch(const Rectangle& rectangle, int minutes, double wall, const TimedSearch& search) {
    std::printf("  search, %s: %.1f s, %.2f minutes of recording a minute\n", rectangle.name, wall,
                minutes / (wall / 60.0));
    for (const auto& [option, times] : search.requests) {
        std::printf("    %s: %lld requests, %.2f ms each, %.1f s\n",
                    option == KYVOPT_RECORDED_MEDIA_PLAYBACK_SEEK ? "seek" : "next frame", times.second,
                    times.first / 1e6 / static_cast<double>(times.second), times.first / 1e9);
    }
    const long long calls = callbackTimes.calls.load();
    std::printf("    frame callback: %lld frames, %.3f ms each, %.1f s\n", calls,
                calls != 0 ? callbackTimes.nanoseconds.load() / 1e6 / static_cast<double>(calls) : 0.0,
                callbackTimes.nanoseconds.load() / 1e9);
    std::printf("    between the requests (the client's turn): %.1f s\n", search.betweenNanoseconds / 1e9);
    std::fflush(stdout);
}

// The SDK alone on the recorder's playback service: the same open, then the requests the search makes for
// the rectangle, each after the frame the previous one brought.
class BareSdkRun {
public:
    BareSdkRun(DVRConnectManager& manager, const QUuid& recorder) : manager_(manager), recorder_(recorder) {
        service_ = manager_.getServiceHandle(recorder_, kPlaybackService, false);
    }
    ~BareSdkRun() {
        if (service_ != nullptr) {
            manager_.returnServiceHandle(recorder_, kPlaybackService);
        }
    }
    BareSdkRun(const BareSdkRun&) = delete;
    BareSdkRun& operator=(const BareSdkRun&) = delete;

    // Wall seconds for the span; -1 when a request failed. As the search: a frame that would be a hit is
    // followed by a seek one second on, another by the next frame; a delivery without a frame moves the
    // position one second on and seeks a second further.
    double run(bool everyFrameHits, int minutes) {
        if (service_ == nullptr) {
            return -1;
        }
        instance_ = this;
        KyvPlaybackInfo record{};
        record.cameraId = kCamera;
        record.beginTime = KyvTime{KYV_TIME_LINUX, kSearchStart, 0};
        record.endTime = KyvTime{KYV_TIME_LINUX, kSearchStart + 60 * static_cast<uint32_t>(minutes), 0};
        record.gopCount = kGopCount;
        record.userData = this;
        record.dataRequestType = KYV_PLAYBACK_WHOLE_GOPS;
        record.flags = kOpenFlags;
        const Clock::time_point start = Clock::now();
        bool ok = kyvControl(service_, KYVOPT_RECORDED_MEDIA_PLAYBACK_SET_MEDIA_CALL_BACK,
                             reinterpret_cast<intptr_t>(&BareSdkRun::frame), 0) == KYVCODE_S_OKAY &&
                  kyvControl(service_, KYVOPT_RECORDED_MEDIA_PLAYBACK_OPEN, 1,
                             reinterpret_cast<intptr_t>(&record)) == KYVCODE_S_OKAY;
        const auto stream = reinterpret_cast<intptr_t>(record.streamHandle);
        ok = ok &&
             kyvControl(service_, KYVOPT_RECORDED_MEDIA_PLAYBACK_SET_AUDIO, stream, 0) == KYVCODE_S_OKAY &&
             kyvControl(service_, KYVOPT_RECORDED_MEDIA_PLAYBACK_PAUSE, stream, 0) == KYVCODE_S_OKAY;
        uint32_t position = 0;
        bool seek = false;
        while (ok && position < record.endTime.high) {
            const long long before = deliveries();
            if (seek) {
                KyvTime target{KYV_TIME_LINUX, position + 1, 0};
                ok = kyvControl(service_, KYVOPT_RECORDED_MEDIA_PLAYBACK_SEEK, stream,
                                reinterpret_cast<intptr_t>(&target)) == KYVCODE_S_OKAY;
            } else {
                ok = kyvControl(service_, KYVOPT_RECORDED_MEDIA_PLAYBACK_NEXT, stream, 0) == KYVCODE_S_OKAY;
            }
            const Delivery delivered = ok ? waitForDeliveryAfter(before) : Delivery{};
            ok = delivered.came;
            if ((delivered.type & KYV_FRAME_TYPE_END) != 0) {
                break;
            }
            if (delivered.type == 0) {
                ++position;
                seek = true;
            } else if ((delivered.type & (KYV_FRAME_TYPE_KEY | KYV_FRAME_TYPE_PREDICTED)) != 0) {
                position = delivered.second;
                seek = everyFrameHits;
            }
        }
        const double wall = secondsSince(start);
        if (record.streamHandle != nullptr) {
            kyvControl(service_, KYVOPT_RECORDED_MEDIA_PLAYBACK_CLOSE, 1,
                       reinterpret_cast<intptr_t>(&record));
        }
        instance_ = nullptr;
        return ok ? wall : -1;
    }

private:
    struct Delivery {
        bool came = false;
        uint32_t type = 0;
        uint32_t second = 0;
    };

    // Audio and POS records ask for nothing, as in the search.
    static int32_t frame(KyvHandle, KyvUserDefinedData, KyvFramePackageHeader* record) {
        BareSdkRun* run = instance_;
        const uint32_t type = record != nullptr ? record->header.frameType : 0;
        const uint32_t decides = KYV_FRAME_TYPE_KEY | KYV_FRAME_TYPE_PREDICTED | KYV_FRAME_TYPE_END;
        if (run != nullptr && record != nullptr && (type == 0 || (type & decides) != 0)) {
            const std::lock_guard lock(run->mutex_);
            ++run->deliveries_;
            run->last_ = Delivery{true, type, record->header.time.high};
            run->arrived_.notify_all();
        }
        return 0;
    }

    long long deliveries() {
        const std::lock_guard lock(mutex_);
        return deliveries_;
    }

    Delivery waitForDeliveryAfter(long long before) {
        std::unique_lock lock(mutex_);
        const bool came =
            arrived_.wait_for(lock, std::chrono::seconds(60), [&] { return deliveries_ > before; });
        return came ? last_ : Delivery{};
    }

    static inline BareSdkRun* instance_ = nullptr;
    DVRConnectManager& manager_;
    const QUuid recorder_;
    KyvHandle service_ = nullptr;
    std::mutex mutex_;
    std::condition_variable arrived_;
    long long deliveries_ = 0;
    Delivery last_;
};

QUuid storeRecorder(int port) {
    RecorderStore store;
    QList<DvrConnectionInfo> unused;
    store.prepareNvrFolder(unused);
    DvrConnectionInfo entry;
    entry.dvrId = QUuid::createUuid();
    entry.servername = QStringLiteral("Demo Recorder");
    entry.ip = QStringLiteral("127.0.0.1");
    entry.port = port;
    entry.username = QStringLiteral("admin");
    entry.password = QStringLiteral("admin");
    if (!store.writeDvrIni(entry) || !store.appendDvrList(entry.dvrId)) {
        return QUuid();
    }
    return entry.dvrId;
}

// The manager of the bench with the recorder logged in; null when it did not log in.
DVRConnectManager* connectRecorder(const QUuid& recorder) {
    static std::atomic<bool> connected{false};
    DVRConnectManager::setConstructionObserver([recorder](DVRConnectManager& created) {
        QObject::connect(
            &created, &DVRConnectManager::deviceConnected, &created,
            [recorder](QUuid which) {
                if (which == recorder) {
                    connected = true;
                }
            },
            Qt::DirectConnection);
    });
    DVRConnectManager* manager = DVRConnectManager::getInstance(true);
    if (manager != nullptr) {
        DVRConnectManager::returnInstance();
    }
    const Clock::time_point start = Clock::now();
    while (manager != nullptr && !connected && secondsSince(start) < 120) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    DVRConnectManager::setConstructionObserver(nullptr);
    return connected ? manager : nullptr;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    const int minutes = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
    QTemporaryDir data;
    if (!data.isValid()) {
        return 1;
    }
    qputenv("QUORPLD_DATA_DIR", data.path().toUtf8());
    qInstallMessageHandler(&dropDebugLines);
    KyvDateTime::registerMetaType();
    qRegisterMetaType<KyvCode>("KyvCode");
    testsupport::RecorderEmulatorProcess emulator({"--user", "admin:admin", "--cameras", "1", "--video",
                                                   "352x240@" + std::to_string(kFramesPerSecond),
                                                   "--recording-start", std::to_string(kRecordingStart)});
    const QUuid recorder = emulator.started() ? storeRecorder(emulator.port()) : QUuid();
    DVRConnectManager* manager = recorder.isNull() ? nullptr : connectRecorder(recorder);
    if (manager == nullptr) {
        std::printf("the emulator did not start or the recorder did not log in\n");
        return 1;
    }
    std::printf("%d minutes of recording, 352x240 at %d frames a second\n", minutes, kFramesPerSecond);
    const Rectangle rectangles[] = {{"motion in every frame", 0.3, 0.7}, {"no motion", 0.5, 0.5}};
    for (const Rectangle& rectangle : rectangles) {
        double bare = -1;
        {
            BareSdkRun run(*manager, recorder);
            bare = run.run(rectangle.left != rectangle.right, minutes);
        }
        double searched = -1;
        {
            callbackTimes.calls = 0;
            callbackTimes.nanoseconds = 0;
            TimedSearch search;
            searched = searchSpan(recorder, rectangle, minutes, search);
            std::printf("%s\n", rectangle.name);
            std::printf("  bare SDK: %.1f s, %.2f minutes of recording a minute\n", bare,
                        minutes / (bare / 60.0));
            reportSearch(rectangle, minutes, searched, search);
        }
        std::printf("  ratio, search against the bare SDK: %.2f\n", bare > 0 ? searched / bare : 0.0);
        std::fflush(stdout);
    }
    manager->close();
    manager->wait();
    delete manager;
    qInstallMessageHandler(nullptr);
    return 0;
}
