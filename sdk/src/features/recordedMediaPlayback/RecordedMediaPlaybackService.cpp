/*
 * Answers the recorded-playback options of one device: opening and closing streams, commands to an
 * open stream, snapshots, record status and event search. control() picks the branch, and a
 * stream's address serves as the handle the caller gets back, so find() matches it against
 * streams_ before it is used. Opening takes two passes, openStream() to send the requests and
 * settleStream() to wait for the answers. A stream in streams_ is taken out through finishStream()
 * and then deleted by the caller of that method. Snapshot streams stay out of streams_ and are
 * guarded by snapshotLock_ and snapshotBusy_ instead.
 */
#include "RecordedMediaPlaybackService.h"

#include <algorithm>
#include <chrono>
#include <new>

#include "Device.h"
#include "KyvCode.h"
#include "MediaControlThread.h"
#include "RecordedMediaCallBackThread.h"
#include "RecordedMediaPlaybackStreamContext.h"
#include "SdkLog.h"
#include "Utility.h"
#include "features/recordedMediaInfo/RecordedMediaInfoPacket.h"
#include "generic/http_Socket/HttpConnection.h"
#include "generic/http_Socket/RecvHandlerPool.h"

namespace Quor {

namespace {

// One count for the whole process, not for one service: connectionCount() on any playback service
// also includes the connections counted through the others.
std::atomic<int> openConnections{0};

// The steady clock is used because a change of the system time must not distort a measured
// duration. Whole seconds are cut off before they are subtracted, so a run from 10.9 to 12.0 is
// reported as 2 seconds although 1.1 passed.
int64_t steadySecondsNow() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

RecordedMediaPlaybackService::RecordedMediaPlaybackService(KyvMessageHandler messageHandler, Device* device)
    : Service(messageHandler, device, ServiceClassId::kPlayback) {}

RecordedMediaPlaybackService::~RecordedMediaPlaybackService() {
    // After an explicit closeService() this second run finds streams_ empty and holdsThreads_
    // false, so no stream is deleted twice and no thread reference is given back twice.
    closeService();
}

// Gives an empty pointer when there is no memory for the object, so the result has to be checked
// before use.
std::unique_ptr<Service> RecordedMediaPlaybackService::create(KyvMessageHandler messageHandler, Device* device) {
    return std::unique_ptr<Service>(new (std::nothrow) RecordedMediaPlaybackService(messageHandler, device));
}

int RecordedMediaPlaybackService::openService() {
    // The flag limits a service to one reference on each shared thread however often it is opened,
    // which matches the single release in closeService().
    if (!holdsThreads_) {
        MediaControlThread::getInstance()->addReference();
        RecordedMediaCallBackThread::getInstance()->addReference();
        holdsThreads_ = true;
    }
    return KYVCODE_S_OKAY;
}

int RecordedMediaPlaybackService::closeService() {
    SDK_LOG(1, this, "=====> CLOSE SERVICE <=====\n");
    // The loop walks a copy because finishStream() erases from streams_, which would invalidate
    // the iterators of a loop over the member itself.
    for (Stream* stream : std::vector(streams_)) {
        finishStream(*stream);
        delete stream;
    }
    // The thread references are given back after the loop, once every stream has been removed from
    // both threads.
    if (holdsThreads_) {
        holdsThreads_ = false;
        MediaControlThread::release();
        RecordedMediaCallBackThread::release();
    }
    search_.closeAndWait();
    return KYVCODE_S_OKAY;
}

// The search callback sees every event first, and its result is the answer, or 0 without a
// callback. A network error goes on to the base class as well when a message handler is set, and
// then the base class's result is returned instead.
int RecordedMediaPlaybackService::postEvent(int32_t event, void* data, int32_t code) {
    const KyvEventSearchCallback callback = search_.callback();
    const intptr_t result = callback != nullptr ? callback(event, reinterpret_cast<intptr_t>(data), code) : 0;
    if (event == KYVCODE_M_NETWORK_ERROR && getMessageHandler() != nullptr)
        return Service::postEvent(event, data, code);
    return static_cast<int>(result);
}

int RecordedMediaPlaybackService::connectionCount() const {
    return openConnections.load();
}

void RecordedMediaPlaybackService::incrementConnectionCount() {
    ++openConnections;
}

void RecordedMediaPlaybackService::decrementConnectionCount() {
    if (openConnections.load() > 0)
        --openConnections;
}

const DeviceInfo& RecordedMediaPlaybackService::deviceInfo() const {
    return getDevice().getDeviceInfo();
}

int RecordedMediaPlaybackService::deviceTimeout() const {
    return deviceInfo().timeout;
}

RecordedMediaPlaybackStreamContext* RecordedMediaPlaybackService::find(KyvHandle handle) const {
    if (handle == nullptr)
        return nullptr;
    // Only addresses are compared, so a stale or foreign handle can be tested without reading the
    // memory it points to.
    auto found = std::find_if(streams_.begin(), streams_.end(),
                              [handle](const Stream* stream) { return static_cast<const void*>(stream) == handle; });
    return found != streams_.end() ? *found : nullptr;
}

// What the two parameters hold depends on the option. Open, close and snapshot take a count and an
// array, the per-stream options take a handle and a value, and quality mode, record status and
// search take one pointer in parameter1.
int RecordedMediaPlaybackService::control(int32_t option, intptr_t parameter1, intptr_t parameter2) {
    int result = KYVCODE_S_OKAY;
    switch (option) {
    case KYVOPT_RECORDED_MEDIA_PLAYBACK_SET_MEDIA_CALL_BACK:
        // openStream() and runSnapshot() hand the current callback to the stream they start, so it
        // has to be set before them. A null is passed on too, although the caller is then told the
        // parameter is invalid.
        setMediaCallback(reinterpret_cast<KyvPlaybackMediaCallback>(parameter1));
        result = parameter1 != 0 ? KYVCODE_S_OKAY : KYVCODE_E_INVALID_PARAMETER;
        break;
    case KYVOPT_RECORDED_MEDIA_PLAYBACK_OPEN:
        result = open(static_cast<int32_t>(parameter1), reinterpret_cast<KyvPlaybackInfo*>(parameter2));
        break;
    case KYVOPT_RECORDED_MEDIA_PLAYBACK_CLOSE:
        result = close(static_cast<int32_t>(parameter1), reinterpret_cast<KyvPlaybackInfo*>(parameter2));
        break;
    case KYVOPT_RECORDED_MEDIA_PLAYBACK_SET_ABORT_WAIT:
        setAbortWait(static_cast<int32_t>(parameter1));
        break;
    case KYVOPT_RECORDED_MEDIA_SNAPSHOT:
        result = snapshot(static_cast<int32_t>(parameter1), reinterpret_cast<KyvSnapshotInfo*>(parameter2));
        break;
    case KYVOPT_RECORDED_MEDIA_SNAPSHOT_CANCEL:
        result = cancelSnapshot();
        break;
    case KYVOPT_RECORDED_MEDIA_GET_HOUR_STATUS:
        // Not implemented: 1004 as for 36 and 37, so that doing nothing is never taken for an answer.
        SDK_LOG(5, this, "KYVOPT_RECORDED_MEDIA_GET_HOUR_STATUS: no implmentation now");
        result = KYVCODE_E_INVALID_PARAMETER;
        break;
    case KYVOPT_RECORDED_MEDIA_PLAYBACK_SET_QUALITY_MODE:
        result = setQualityMode(reinterpret_cast<const KyvPlaybackInfo*>(parameter1));
        break;
    case KYVOPT_RECORDED_MEDIA_GET_MONTH_STATUS:
    case KYVOPT_RECORDED_MEDIA_GET_DAY_STATUS:
        result = recordStatus(option, reinterpret_cast<KyvRecordStatusInfo*>(parameter1));
        break;
    case KYVOPT_RECORDED_MEDIA_SET_SEARCH_CALL_BACK:
        search_.setCallback(reinterpret_cast<KyvEventSearchCallback>(parameter1));
        break;
    case KYVOPT_RECORDED_MEDIA_START_SEARCH:
        result = search_.start(reinterpret_cast<const KyvEventSearchInfo*>(parameter1));
        break;
    case KYVOPT_RECORDED_MEDIA_GET_SEARCH_RESULT:
        result = search_.sort(reinterpret_cast<const KyvEventSearchInfo*>(parameter1));
        break;
    case KYVOPT_RECORDED_MEDIA_STOP_SEARCH:
        result = search_.stop();
        break;
    case KYVOPT_SET_USER_DEFINED_DATA:
    case KYVOPT_RECORDED_MEDIA_PLAYBACK_PLAY:
    case KYVOPT_RECORDED_MEDIA_PLAYBACK_REVERSE:
    case KYVOPT_RECORDED_MEDIA_PLAYBACK_PREVIOUS:
    case KYVOPT_RECORDED_MEDIA_PLAYBACK_NEXT:
    case KYVOPT_RECORDED_MEDIA_PLAYBACK_SET_DATA_REQ_TYPE:
    case KYVOPT_RECORDED_MEDIA_PLAYBACK_SEEK:
    case KYVOPT_RECORDED_MEDIA_PLAYBACK_PAUSE:
    case KYVOPT_RECORDED_MEDIA_PLAYBACK_STOP:
    case KYVOPT_RECORDED_MEDIA_PLAYBACK_SET_PLAY_TIME:
    case KYVOPT_RECORDED_MEDIA_PLAYBACK_GET_PLAY_TIME:
    case KYVOPT_RECORDED_MEDIA_PLAYBACK_SET_SPEED:
    case KYVOPT_RECORDED_MEDIA_PLAYBACK_SET_AUDIO: {
        // A handle this service does not hold open (closed, or another service's) is never read through.
        Stream* stream = find(reinterpret_cast<KyvHandle>(parameter1));
        result = stream != nullptr ? streamControl(option, *stream, parameter2) : KYVCODE_E_INVALID_PARAMETER;
        break;
    }
    default: // 36 and 37 included
        result = Service::control(option, parameter1, parameter2);
        break;
    }
    SDK_LOG(1, this, "===================>Ret = %d\n", result);
    return result;
}

// Expects a stream that find() has just confirmed and an option from the shared case group in
// control(). The default branch stands for SET_AUDIO, so an option added to that group needs its
// own case here, or its value would be taken as an audio switch.
int RecordedMediaPlaybackService::streamControl(int32_t option, Stream& stream, intptr_t parameter2) {
    switch (option) {
    case KYVOPT_SET_USER_DEFINED_DATA:
        stream.setUserData(reinterpret_cast<KyvUserDefinedData>(parameter2));
        return KYVCODE_S_OKAY;
    case KYVOPT_RECORDED_MEDIA_PLAYBACK_PLAY:
        return stream.play(static_cast<int32_t>(parameter2));
    case KYVOPT_RECORDED_MEDIA_PLAYBACK_REVERSE:
        return stream.reverse();
    case KYVOPT_RECORDED_MEDIA_PLAYBACK_PREVIOUS:
        return stream.previous();
    case KYVOPT_RECORDED_MEDIA_PLAYBACK_NEXT:
        return stream.next();
    case KYVOPT_RECORDED_MEDIA_PLAYBACK_SET_DATA_REQ_TYPE:
        // Any value other than KYV_PLAYBACK_KEY_FRAMES selects "G"; openStream() makes the same
        // choice for a new stream.
        return stream.setDataRequestType(parameter2 == KYV_PLAYBACK_KEY_FRAMES ? "K" : "G");
    case KYVOPT_RECORDED_MEDIA_PLAYBACK_SEEK:
        return stream.seek(reinterpret_cast<const KyvTime*>(parameter2));
    case KYVOPT_RECORDED_MEDIA_PLAYBACK_PAUSE:
        // The media packet has no pause command of its own.
        return parameter2 == 0 ? stream.pause() : KYVCODE_S_OKAY;
    case KYVOPT_RECORDED_MEDIA_PLAYBACK_STOP:
        return stream.stop();
    case KYVOPT_RECORDED_MEDIA_PLAYBACK_SET_PLAY_TIME:
        return stream.setPlayTime(reinterpret_cast<const KyvTime*>(parameter2));
    case KYVOPT_RECORDED_MEDIA_PLAYBACK_GET_PLAY_TIME:
        return stream.getPlayTime(reinterpret_cast<KyvTime*>(parameter2));
    case KYVOPT_RECORDED_MEDIA_PLAYBACK_SET_SPEED:
        return stream.setSpeed(static_cast<int32_t>(parameter2));
    default:
        stream.setAudioSwitch(static_cast<int32_t>(parameter2));
        return KYVCODE_S_OKAY;
    }
}

int RecordedMediaPlaybackService::setQualityMode(const KyvPlaybackInfo* record) {
    Stream* stream = record != nullptr ? find(record->streamHandle) : nullptr;
    if (stream == nullptr)
        return KYVCODE_E_INVALID_PARAMETER;
    if (stream->qualityMode() == record->qualityMode)
        return KYVCODE_S_OKAY;
    stream->setQualityMode(record->qualityMode);
    return 0;
}

// A stream is served by the callback thread whenever its decoded records are queued, so that decoded
// audio of a stream that does not decode video is taken out of the queue too.
void RecordedMediaPlaybackService::addToThreads(Stream& stream) {
    MediaControlThread::getInstance()->addContext(&stream);
    // A stream without this flag is served by the control thread alone.
    if ((stream.flags() & KYV_PLAYBACK_FLAG_DECODED_QUEUE) != 0)
        RecordedMediaCallBackThread::getInstance()->addContext(&stream);
}

// Both threads are asked without looking at the stream's flags, so a stream may be removed from a
// thread it was never added to. instance() can give null, and then there is nothing to remove it
// from.
void RecordedMediaPlaybackService::removeFromThreads(Stream& stream) {
    if (MediaControlThread* thread = MediaControlThread::instance())
        thread->removeContext(&stream);
    if (RecordedMediaCallBackThread* thread = RecordedMediaCallBackThread::instance())
        thread->removeContext(&stream);
}

// The order matters: off the threads first, so that they are no longer given the stream while it
// closes, then out of streams_, so that find() stops returning it, and only then closed. The
// object itself is left alive, and the caller must delete it.
void RecordedMediaPlaybackService::finishStream(Stream& stream) {
    removeFromThreads(stream);
    streams_.erase(std::remove(streams_.begin(), streams_.end(), &stream), streams_.end());
    stream.close();
    stream.setConnectionLost(1);
}

// All requests go out before the first wait, so the recorder can work on several cameras at once
// instead of one after another. The result is that of the last record settled: with three records
// of which the second has the wrong time type, the answer comes from settling the third.
int RecordedMediaPlaybackService::open(int32_t count, KyvPlaybackInfo* records) {
    if (count <= 0 || records == nullptr)
        return KYVCODE_E_INVALID_PARAMETER;
    int result = KYVCODE_S_OKAY;
    for (int32_t index = 0; index < count; ++index) {
        result = openStream(records[index]);
        // These two failures end the first pass, and the remaining records are not tried. Others,
        // such as a time type mismatch, concern their own record and let the loop go on.
        if (result == KYVCODE_E_RECORDED_MEDIA_OPEN_FAILED || result == KYVCODE_E_NETWORK_CONNECT_FAILED)
            break;
    }
    // Runs over all records even after an early break, so that streams opened before the failure
    // are still waited for. A record the first pass did not reach still has the handle the caller
    // passed in, which settleStream() checks through find().
    for (int32_t index = 0; index < count; ++index) {
        if (records[index].streamHandle == nullptr) {
            SDK_LOG(1, this, "Stream Context of Channel %d by index %d can't be initialized and ignore",
                    records[index].cameraId, index);
            continue;
        }
        result = settleStream(records[index], index);
    }
    return result;
}

int RecordedMediaPlaybackService::openStream(KyvPlaybackInfo& record) {
    // Times in another form than the recorder's cannot be asked for: refused before a connection is made,
    // whose end would then be waited for.
    const int32_t form = deviceInfo().serverOs;
    if (record.beginTime.type != form || record.endTime.type != form) {
        SDK_LOG(4, this, "Service Time type mismatch: server %d, begin time %d, end time %d", form,
                record.beginTime.type, record.endTime.type);
        record.streamHandle = nullptr;
        return KYVCODE_E_SERVER_TIME_TYPE_MISMATCH;
    }
    auto* stream = new (std::nothrow) Stream(this, record, deviceInfo());
    if (stream == nullptr) {
        record.streamHandle = nullptr;
        return KYVCODE_E_RECORDED_MEDIA_OPEN_FAILED;
    }
    HttpConnection* connection = stream->renewConnection();
    stream->setMediaCallback(mediaCallback());
    const int opened = stream->open(connection, record.dataRequestType == KYV_PLAYBACK_KEY_FRAMES ? "K" : "G");
    // A stream whose request was not sent would wait for an answer that never comes: it fails now.
    if (opened != KYVCODE_S_OKAY) {
        SDK_LOG(1, this, "Open playback camera %d failed", record.cameraId);
        // Without a packet the connection is taken out of the pool here; otherwise ending it is
        // left to the stream's close().
        if (connection != nullptr && stream->packet() == nullptr)
            RecvHandlerPool::getInstance().removeConnection(connection);
        stream->close();
        // Deleted directly, without finishStream(), because a stream joins the threads and
        // streams_ only after its open has succeeded.
        delete stream;
        record.streamHandle = nullptr;
        // A plain 0 is turned into an open failure, while other codes pass through unchanged, so a
        // failed connect still reaches the check in open() that ends the loop.
        return opened == 0 ? KYVCODE_E_RECORDED_MEDIA_OPEN_FAILED : opened;
    }
    addToThreads(*stream);
    streams_.push_back(stream);
    if ((record.flags & KYV_PLAYBACK_FLAG_NO_FULL_DECODE) != 0)
        stream->disableFullDecode();
    // After the switch, which does not reach a decoder not made yet: the warm-up's decoder is made as the
    // first picture's would be.
    stream->warmUpDecoder();
    return opened;
}

// Waits with the device's time-out for the stream's first outcome and decides whether the stream
// survives. Results not named in the switch count as a successful open.
int RecordedMediaPlaybackService::settleStream(KyvPlaybackInfo& record, int index) {
    Stream* stream = find(record.streamHandle);
    if (stream == nullptr) {
        SDK_LOG(1, this, "Stream Context of Channel %d by index %d can't be initialized and ignore",
                record.cameraId, index);
        return KYVCODE_E_INVALID_PARAMETER;
    }
    const int waited = stream->waitForState(deviceTimeout(), 0);
    switch (waited) {
    case RecordedMediaPlaybackStreamContext::kWaitNoData:
        SDK_LOG(1, this, "Open camera %d failed, error %d", record.cameraId, waited);
        // The stream is kept and its handle stays valid in this case, so the caller still has to
        // close it.
        return KYVCODE_E_RECORDED_MEDIA_NO_MEDIA_DATA;
    case RecordedMediaPlaybackStreamContext::kWaitAborted:
    case KYVCODE_E_NETWORK_CONNECT_FAILED:
        // An aborted wait and a failed connect both destroy the stream, clear the handle and give
        // the same status failure, so the caller has nothing left to close.
        finishStream(*stream);
        delete stream;
        record.streamHandle = nullptr;
        return KYVCODE_E_RECORDED_MEDIA_RECORD_STATUS_FAILURE;
    default:
        SDK_LOG(1, this, "Open playback successfully");
        return KYVCODE_S_OKAY;
    }
}

// Null handles are skipped, but the first unknown handle ends the call with the later records
// untouched. A handle listed twice has this effect: for A, A, B the first A is closed, the second
// is no longer found, and B stays open.
int RecordedMediaPlaybackService::close(int32_t count, KyvPlaybackInfo* records) {
    if (count <= 0 || records == nullptr)
        return KYVCODE_E_INVALID_PARAMETER;
    for (int32_t index = 0; index < count; ++index) {
        KyvHandle handle = records[index].streamHandle;
        if (handle == nullptr) {
            SDK_LOG(1, this, "Close error index = %d, sh = %08X", index, traceId(handle));
            continue;
        }
        Stream* stream = find(handle);
        if (stream == nullptr)
            return KYVCODE_E_INVALID_PARAMETER;
        finishStream(*stream);
        delete stream;
    }
    return KYVCODE_S_OKAY;
}

// One snapshot runs at a time, and a second request is refused at once rather than queued.
// snapshotLock_ covers just the change of the flag, not the run, because cancelSnapshot() needs
// the same lock while a snapshot is under way.
int RecordedMediaPlaybackService::snapshot(int32_t count, KyvSnapshotInfo* windows) {
    const int64_t started = steadySecondsNow();
    {
        std::lock_guard lock(snapshotLock_);
        if (snapshotBusy_) {
            SDK_LOG(1, this, "KYVOPT_RECORDED_MEDIA_SNAPSHOT: busy on previous snapshot\n");
            return KYVCODE_E_COMMAND_BUSY;
        }
        snapshotBusy_ = true;
    }
    // The answer for a bad count or a null array. That path also runs to the end of the method,
    // since every way out after snapshotBusy_ is set must clear it again.
    int result = KYVCODE_E_INVALID_PARAMETER;
    if (count > 0 && windows != nullptr) {
        // Owned by this block and destroyed at its end, before snapshotBusy_ is cleared, so the
        // next snapshot cannot start while this stream still exists.
        std::unique_ptr<Stream> stream(Stream::createSnapshotStream(this, count, windows, deviceInfo()));
        result = stream ? runSnapshot(*stream) : KYVCODE_E_OUT_OF_MEMORY;
        if (stream)
            stream->close();
        SDK_LOG(1, this, "KYVOPT_RECORDED_MEDIA_SNAPSHOT: time consuming: %d(sec)",
                static_cast<int>(steadySecondsNow() - started));
    }
    std::lock_guard lock(snapshotLock_);
    snapshotBusy_ = false;
    return result;
}

int RecordedMediaPlaybackService::runSnapshot(Stream& stream) {
    HttpConnection* connection = stream.renewConnection();
    if (connection == nullptr)
        return KYVCODE_E_NETWORK_CONNECT_FAILED;
    stream.setMediaCallback(mediaCallback());
    // From here until the reset below a cancel can reach the stream. One that comes earlier finds
    // no stream and is not remembered.
    setSnapshotStream(&stream);
    const int result = stream.snapshot(connection);
    setSnapshotStream(nullptr);
    return result;
}

// Under the lock, so that a cancel never meets a snapshot stream being destroyed.
void RecordedMediaPlaybackService::setSnapshotStream(Stream* stream) {
    std::lock_guard lock(snapshotLock_);
    snapshotStream_ = stream;
}

// Answers okay even when no snapshot is running, so the result does not tell whether anything was
// cancelled.
int RecordedMediaPlaybackService::cancelSnapshot() {
    std::lock_guard lock(snapshotLock_);
    if (snapshotStream_ != nullptr)
        snapshotStream_->cancelSnapshot();
    return KYVCODE_S_OKAY;
}

int RecordedMediaPlaybackService::recordStatus(int32_t option, KyvRecordStatusInfo* record) {
    if (record == nullptr)
        return KYVCODE_E_INVALID_PARAMETER;
    // The packet lives for this one call, and the option is passed through unchanged to tell a
    // month query from a day query.
    RecordedMediaInfoPacket packet(*this);
    return packet.sendCommand(option, record, 0);
}

} // namespace Quor
