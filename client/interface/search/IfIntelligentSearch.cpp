/*
 * Steps through a recording and collects the pictures whose chosen region changed. startSearch
 * takes the recorder, opens a paused stream and asks for the first frame. Frames arrive through
 * frameCallback; onGetFrame evaluates them, and decide queues a signal for the next frame, a seek
 * or the end of the batch. The slots send the following request from the object's own thread, so
 * position, last hit and results can pass between both threads without a lock. After a batch,
 * moreSearch resumes from the kept position on the stream left open.
 */
#include "interface/search/IfIntelligentSearch.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QEvent>
#include <QMutex>
#include <QMutexLocker>
#include <QSet>
#include <QtDebug>

#include <algorithm>
#include <cmath>

#include "KyvCode.h"
#include "core/DVRConnectManager.h"
#include "core/DvrConnectionInfo.h"
#include "core/IfCommandFacade.h"
#include "core/PlaybackRequestMutex.h"
#include "core/ServiceNumbers.h"
#include "interface/preview_playback/timeline/WallClockSeconds.h"
#include "interface/search/Yuy2Converters.h"

namespace {

constexpr int kGopCount = 10;
// Video and audio delivery, decoded pictures, no full decode and whole GOPs in memory.
constexpr uint32_t kOpenFlags = 2567;

// The searches alive, so that the frame callback hands a frame only to one of them: the callback is the
// recorder's only media callback, and user data that is not a search must never be taken for one.
QMutex liveSearchesMutex;
QSet<const void*> liveSearches;

struct Sensitivity {
    int pixelThreshold;
    int percentage;
};

// Both limits fall as the level rises: level 1 gives 15 and 3, level 5 gives 0 and 0. Level 3 has
// no case of its own and shares 10 and 1 with values outside 1 to 5.
Sensitivity sensitivityOf(int level) {
    switch (level) {
    case 1:
        return {15, 3};
    case 2:
        return {10, 3};
    case 4:
        return {5, 1};
    case 5:
        return {0, 0};
    default:
        return {10, 1};
    }
}

// A fraction of a picture side in pixels, truncated and kept inside the picture.
int pixelsOf(double fraction, int side) {
    // A fraction of 0.35 on a side of 704 gives 246.4 and so 246; -0.1 ends at 0 and 1.2 at 704.
    const double pixels = std::trunc(fraction * side);
    return static_cast<int>(std::clamp(pixels, 0.0, static_cast<double>(side)));
}

// The image owns its pixels, so the snapshot does not depend on the frame's buffer. If no image
// can be created the snapshot is null, and addHit still records the hit.
QImage rgbSnapshot(const KyvFrameData& frame) {
    QImage image(frame.width, frame.height, QImage::Format_RGB888);
    if (image.isNull()) {
        return QImage();
    }
    // Row by row, as the image pads its rows to 4 bytes.
    const auto* picture = static_cast<const uint8_t*>(frame.data);
    const qsizetype sourceRowBytes = static_cast<qsizetype>(frame.width) * 2;
    for (int row = 0; row < image.height(); ++row) {
        convertYuy2ToRgb888(image.width(), 1, picture + row * sourceRowBytes, image.scanLine(row));
    }
    return image;
}

} // namespace

IfIntelligentSearch::IfIntelligentSearch(QObject* parent)
    : QObject(parent), commandFacade(std::make_unique<IfCommandFacade>()) {
    connectionManager = DVRConnectManager::getInstance(true);
    if (connectionManager != nullptr) {
        DVRConnectManager::returnInstance();
    }
    openRecord.cameraId = -1;
    KyvDateTime::registerMetaType();
    // Queued although sender and receiver are the same object: decide emits on the SDK's callback
    // thread, and the slots must run on this object's thread, outside the callback.
    connect(this, &IfIntelligentSearch::seekFrame, this, &IfIntelligentSearch::onSeekFrame, Qt::QueuedConnection);
    connect(this, &IfIntelligentSearch::nextFrame, this, &IfIntelligentSearch::onNextFrame, Qt::QueuedConnection);
    connect(this, &IfIntelligentSearch::completeCheckSearch, this, &IfIntelligentSearch::onCompleteSearch,
            Qt::QueuedConnection);
    QMutexLocker lock(&liveSearchesMutex);
    liveSearches.insert(this);
}

IfIntelligentSearch::~IfIntelligentSearch() {
    // Runs before the lock is taken: closing the stream waits for a frame under evaluation, and
    // that frame holds the same mutex.
    releaseDevice();
    {
        QMutexLocker lock(&liveSearchesMutex);
        liveSearches.remove(this);
    }
    clearResults();
    detector.reset();
}

// The mutex stays held through the whole evaluation, so a search cannot be destroyed under its
// frame. Code reached from onGetFrame must therefore not take this mutex again, nor wait for a
// thread that needs it.
int32_t IfIntelligentSearch::frameCallback(KyvHandle, KyvUserDefinedData userData, KyvFramePackageHeader* record) {
    QMutexLocker lock(&liveSearchesMutex);
    if (record != nullptr && liveSearches.contains(userData)) {
        static_cast<IfIntelligentSearch*>(userData)->onGetFrame(&record->header);
    }
    return 0;
}

int IfIntelligentSearch::execute(const QUuid& target, int op, int service, int id, intptr_t param1,
                                 intptr_t param2) {
    QMutexLocker lock(&playbackRequestMutex);
    return executeOnMediaService(connectionManager, target, op, service, id, param1, param2, true);
}

int IfIntelligentSearch::send(int option, intptr_t param1, intptr_t param2) {
    command = IfCommand(recorder, kOpControl, kPlaybackService, option, param1, param2, this);
    commandFacade->executeCommand(&command, 0);
    return command.result;
}

int IfIntelligentSearch::getDeviceIndex(const QUuid& uuid) {
    return connectionManager != nullptr ? connectionManager->getIndexByUUID(uuid) : -1;
}

// Binding the same recorder again changes nothing and keeps its unit. The result of the
// registration is not used here, as startSearch tries once more while frameCallbackRegistered is
// false.
void IfIntelligentSearch::setDevice(const QUuid& uuid) {
    if (uuid == recorder) {
        return;
    }
    releaseDevice();
    recorder = uuid;
    if (recorder.isNull() || connectionManager == nullptr) {
        return;
    }
    const DvrConnectionInfo info = connectionManager->getDvrConnectionInfoByUUID(recorder);
    if (info.connected && !info.isDisconnecting) {
        deviceHeld = connectionManager->refPlaybackServiceHandleByUUID(recorder);
    }
    if (deviceHeld) {
        registerFrameCallback();
    }
}

bool IfIntelligentSearch::registerFrameCallback() {
    const int code = send(KYVOPT_RECORDED_MEDIA_PLAYBACK_SET_MEDIA_CALL_BACK, reinterpret_cast<intptr_t>(&frameCallback),
                          0);
    frameCallbackRegistered = code == KYVCODE_S_OKAY;
    if (!frameCallbackRegistered) {
        emit receiveError(code);
    }
    return frameCallbackRegistered;
}

// The stream and the callback go back first, as those requests need the recorder id and the held
// unit; the id is cleared last because the deref still uses it.
void IfIntelligentSearch::releaseDevice() {
    giveStreamBack();
    searching = false;
    if (!recorder.isNull() && deviceHeld && connectionManager != nullptr) {
        connectionManager->derefPlaybackServiceHandleByUUID(recorder);
    }
    deviceHeld = false;
    recorder = QUuid();
}

void IfIntelligentSearch::stopSearch() {
    giveStreamBack();
    searching = false;
}

void IfIntelligentSearch::giveStreamBack() {
    if (!deviceHeld) {
        return;
    }
    closeStream();
    if (frameCallbackRegistered && playbackCallback != nullptr) {
        send(KYVOPT_RECORDED_MEDIA_PLAYBACK_SET_MEDIA_CALL_BACK, reinterpret_cast<intptr_t>(playbackCallback), 0);
    }
    frameCallbackRegistered = false;
}

void IfIntelligentSearch::closeStream() {
    if (openRecord.streamHandle == nullptr) {
        return;
    }
    const int code = send(KYVOPT_RECORDED_MEDIA_PLAYBACK_CLOSE, 1, reinterpret_cast<intptr_t>(&openRecord));
    if (code != KYVCODE_S_OKAY) {
        emit receiveError(code);
    }
    // Forgotten even after a failed close, so the handle is not closed twice and moreSearch finds
    // no stream.
    openRecord.streamHandle = nullptr;
}

// Deletes the results too: pointers handed out by completeSearch are dead after the next
// startSearch or moreSearch, or once this object is destroyed.
void IfIntelligentSearch::clearResults() {
    qDeleteAll(results);
    results.clear();
}

bool IfIntelligentSearch::startSearch(const IntelligentSearchCondition& wanted) {
    // The stream of an earlier batch would stay open beside the new one with its connection; closing it also
    // waits for a frame still being evaluated, and its decision, still queued, must not reach the new stream.
    closeStream();
    QCoreApplication::removePostedEvents(this, QEvent::MetaCall);
    clearResults();
    // The picture kept from an earlier search is no reference for the first frame of this one.
    detector.reset();
    setDevice(wanted.recorder);
    if (!deviceHeld) {
        // Forgetting the recorder lets the next attempt get past the equality check in setDevice
        // and ask for the unit again.
        recorder = QUuid();
        return false;
    }
    // A search stopped before gave the media callback back.
    if (!frameCallbackRegistered && !registerFrameCallback()) {
        return false;
    }
    condition = wanted;
    fillOpenRecord();
    const int opened = send(KYVOPT_RECORDED_MEDIA_PLAYBACK_OPEN, 1, reinterpret_cast<intptr_t>(&openRecord));
    if (opened != KYVCODE_S_OKAY) {
        emit receiveError(opened);
        // fillOpenRecord emptied the handle, so this sends a close only if the failed open left
        // one in the record.
        if (opened == KYVCODE_E_RECORDED_MEDIA_NO_MEDIA_DATA) {
            closeStream();
        }
        return false;
    }
    send(KYVOPT_RECORDED_MEDIA_PLAYBACK_SET_AUDIO, reinterpret_cast<intptr_t>(openRecord.streamHandle), 0);
    qDebug("~~~~~start search");
    searching = true;
    lastHitTime = KyvTime{};
    position = KyvTime{};
    return onPauseFrame() && onNextFrame();
}

void IfIntelligentSearch::fillOpenRecord() {
    openRecord = KyvPlaybackInfo{};
    openRecord.cameraId = condition.camera;
    openRecord.beginTime = KyvTime{KYV_TIME_LINUX, condition.startTime, 0};
    openRecord.endTime = KyvTime{KYV_TIME_LINUX, condition.endTime, 0};
    openRecord.gopCount = kGopCount;
    openRecord.userData = this;
    openRecord.dataRequestType = KYV_PLAYBACK_WHOLE_GOPS;
    openRecord.flags = kOpenFlags;
}

bool IfIntelligentSearch::moreSearch() {
    clearResults();
    if (position.high > condition.endTime || openRecord.streamHandle == nullptr) {
        return false;
    }
    searching = true;
    qDebug() << "~~~~~moreSearch:" << QDateTime::currentDateTime();
    return onSeekFrame(true, KyvDateTime(position));
}

bool IfIntelligentSearch::sendOnStream(int option, const char* trace) {
    const int code = send(option, reinterpret_cast<intptr_t>(openRecord.streamHandle), 0);
    qDebug("%s%d", trace, code);
    if (code != KYVCODE_S_OKAY) {
        emit receiveError(code);
        return false;
    }
    return true;
}

bool IfIntelligentSearch::onNextFrame() {
    return searching && sendOnStream(KYVOPT_RECORDED_MEDIA_PLAYBACK_NEXT, "!!!!!onNextFrame:");
}

bool IfIntelligentSearch::onPauseFrame() {
    return searching && sendOnStream(KYVOPT_RECORDED_MEDIA_PLAYBACK_PAUSE, "!!!!!onPauseFrame:");
}

bool IfIntelligentSearch::onSeekFrame(bool addInterval, KyvDateTime target) {
    if (!searching) {
        return false;
    }
    // A position of 1000 with an interval of 5 seeks to 1005. The busy retry passes false, as its
    // target already holds 1005.
    if (addInterval) {
        target.seconds += static_cast<uint32_t>(condition.interval);
        target.subSecond = 0;
    }
    KyvTime time = target.toKyvTime();
    const int code = send(KYVOPT_RECORDED_MEDIA_PLAYBACK_SEEK, reinterpret_cast<intptr_t>(openRecord.streamHandle),
                          reinterpret_cast<intptr_t>(&time));
    qDebug("!!!!!onSeekFrame:%d", code);
    if (code == KYVCODE_E_COMMAND_BUSY) {
        // The stream cannot take it yet: the same seek again from the event queue.
        emit seekFrame(false, target);
        return true;
    }
    if (code != KYVCODE_S_OKAY) {
        emit receiveError(code);
        return false;
    }
    return true;
}

void IfIntelligentSearch::onGetFrame(KyvFrameData* frame) {
    const uint32_t type = frame->frameType;
    if (type == KYV_FRAME_TYPE_NONE) {
        skipInterval("+++++get none frame:");
        decide(true);
        return;
    }
    const bool video = (type & (KYV_FRAME_TYPE_KEY | KYV_FRAME_TYPE_PREDICTED)) != 0;
    const bool seek = video && evaluateVideoFrame(*frame);
    if (!video) {
        qDebug("+++++get other frame %u", type);
    }
    if ((type & KYV_FRAME_TYPE_END) != 0) {
        // An end frame that also carries video has been evaluated above, so its hit is kept.
        // Moving past the end time makes decide finish the batch and moreSearch refuse to go on.
        position = KyvTime{KYV_TIME_LINUX, condition.endTime + 1, 0};
        qDebug("+++++get end frame");
        decide(false);
    } else if (video) {
        decide(seek);
    }
}

bool IfIntelligentSearch::evaluateVideoFrame(const KyvFrameData& frame) {
    // After a hit at 1000 with an interval of 5, pictures up to 1004 are passed over without
    // reaching the detector, and 1005 is compared.
    if (frame.time.high < lastHitTime.high + static_cast<uint32_t>(condition.interval)) {
        skipInterval("-----get before frame:");
        return true;
    }
    if (frame.videoLoss != 0) {
        skipInterval("-----get video loss frame:");
        return true;
    }
    if (isHit(frame)) {
        addHit(frame);
        qDebug("-----detect frame:%u", frame.time.high);
        return true;
    }
    position = KyvTime{KYV_TIME_LINUX, frame.time.high, frame.time.low};
    qDebug("-----undetect frame:%u", frame.time.high);
    return false;
}

bool IfIntelligentSearch::isHit(const KyvFrameData& frame) {
    // A picture without data is never compared.
    if (frame.data == nullptr || frame.width == 0 || frame.height == 0) {
        return false;
    }
    const Sensitivity sensitivity = sensitivityOf(condition.sensitivity);
    RegionCompareRequest request;
    request.width = frame.width;
    request.height = frame.height;
    // The left and right edges are rounded down to multiples of 4: 246 becomes 244. This keeps
    // them from splitting a YUY2 pixel pair, which shares its colour values.
    request.x1 = pixelsOf(condition.regionLeft, frame.width) / 4 * 4;
    request.y1 = pixelsOf(condition.regionTop, frame.height);
    request.x2 = pixelsOf(condition.regionRight, frame.width) / 4 * 4;
    request.y2 = pixelsOf(condition.regionBottom, frame.height);
    request.pixelThreshold = sensitivity.pixelThreshold;
    request.percentage = sensitivity.percentage;
    request.picture = static_cast<const uint8_t*>(frame.data);
    return detector.detect(request) == RegionChangeDetector::kChanged;
}

// The list owns the new result until clearResults. Making the hit the position lets the next seek,
// or moreSearch after a full batch, start from it.
void IfIntelligentSearch::addHit(const KyvFrameData& frame) {
    auto* result = new IntelligentSearchResult;
    result->recorder = condition.recorder;
    result->camera = condition.camera;
    result->findTime = WallClockSeconds::toLocal(frame.time.high);
    result->snapshot = rgbSnapshot(frame);
    lastHitTime = KyvTime{KYV_TIME_LINUX, frame.time.high, frame.time.low};
    position = lastHitTime;
    results.append(result);
}

// Moves position by a whole interval without a hit. The seek that follows adds the interval again:
// from 1000 with an interval of 5, position becomes 1005 and the seek asks for 1010.
void IfIntelligentSearch::skipInterval(const char* trace) {
    position.high += static_cast<uint32_t>(condition.interval);
    position.low = 0;
    qDebug("%s%u", trace, position.high);
}

// Emits exactly one signal and sends nothing itself, as the SDK's callback is still running. The
// count is tested first: 19 hits go on, the 20th completes the batch. A position equal to the end
// time completes it too.
void IfIntelligentSearch::decide(bool seek) {
    if (results.size() >= kBatchSize) {
        qDebug("#####complete search count");
        emit completeCheckSearch();
    } else if (position.high >= condition.endTime) {
        qDebug("#####complete search time:%u", position.high);
        emit completeCheckSearch();
    } else {
        qDebug("#####checkSearch %d", seek ? 1 : 0);
        if (seek) {
            emit seekFrame(true, KyvDateTime(position));
        } else {
            emit nextFrame();
        }
    }
}

// A completion queued before stopSearch is dropped here. The flag falls before the signal, so a
// receiver that calls moreSearch from its slot keeps the search running. The list still belongs to
// this object.
void IfIntelligentSearch::onCompleteSearch() {
    if (searching) {
        searching = false;
        emit completeSearch(results);
    }
}
