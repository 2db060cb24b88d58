#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "QuorSDK.h"
#include "Service.h"
#include "features/eventSearch/EventSearch.h"

namespace Quor {

class Device;
class HttpConnection;
class RecordedMediaPlaybackStreamContext;
struct DeviceInfo;

// Recorded-media playback (service type 2): opens and closes playback streams, one per camera, forwards the
// playback controls to the stream they name, runs synchronous snapshots, asks for the recording status of a
// month or day and runs the event search over the recorder's day index. A stream handle is the address
// of its stream and counts only while this service holds the stream open. Opening takes references on the
// process's media control and playback callback threads, closing gives them back.
class RecordedMediaPlaybackService : public Service {
public:
    RecordedMediaPlaybackService(KyvMessageHandler messageHandler, Device* device);
    ~RecordedMediaPlaybackService() override;

    static std::unique_ptr<Service> create(KyvMessageHandler messageHandler, Device* device);

    int openService() override;
    // Closes the streams still open, then lets go of the shared threads.
    int closeService() override;
    // Every event reaches the search callback; only the disconnect event reaches the message handler.
    int postEvent(int32_t event, void* data, int32_t code) override;
    int control(int32_t option, intptr_t parameter1, intptr_t parameter2) override;
    // One counter for the whole process: every playback service's media connections count in it.
    int connectionCount() const override;
    void incrementConnectionCount() override;
    void decrementConnectionCount() override;

    int32_t abortWait() const { return abortWait_.load(); }
    void setAbortWait(int32_t value) { abortWait_.store(value); }
    KyvPlaybackMediaCallback mediaCallback() const { return mediaCallback_.load(); }
    void setMediaCallback(KyvPlaybackMediaCallback callback) { mediaCallback_.store(callback); }

private:
    using Stream = RecordedMediaPlaybackStreamContext;

    int open(int32_t count, KyvPlaybackInfo* records);
    int openStream(KyvPlaybackInfo& record);
    int settleStream(KyvPlaybackInfo& record, int index);
    int close(int32_t count, KyvPlaybackInfo* records);
    int snapshot(int32_t count, KyvSnapshotInfo* windows);
    int runSnapshot(Stream& stream);
    int cancelSnapshot();
    void setSnapshotStream(Stream* stream);
    int streamControl(int32_t option, Stream& stream, intptr_t parameter2);
    int setQualityMode(const KyvPlaybackInfo* record);
    int recordStatus(int32_t option, KyvRecordStatusInfo* record);

    // The open stream of this service behind a handle, or null; never reads through the handle.
    Stream* find(KyvHandle handle) const;
    void addToThreads(Stream& stream);
    void removeFromThreads(Stream& stream);
    // Takes the stream off the threads and the open streams, closes it and marks it ended.
    void finishStream(Stream& stream);
    const DeviceInfo& deviceInfo() const;
    int deviceTimeout() const;

    std::atomic<int32_t> abortWait_{0};
    std::atomic<KyvPlaybackMediaCallback> mediaCallback_{nullptr};
    std::vector<Stream*> streams_;
    // Both guarded by the snapshot lock.
    Stream* snapshotStream_ = nullptr;
    std::mutex snapshotLock_;
    bool snapshotBusy_ = false;
    bool holdsThreads_ = false;
    eventsearch::EventSearch search_{*this};
};

} // namespace Quor
