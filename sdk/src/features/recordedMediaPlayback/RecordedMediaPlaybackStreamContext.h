#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "ChainHandler.h"
#include "DeviceInfo.h"
#include "GopStorageFiles.h"
#include "MediaFrameEntry.h"
#include "PlayClock.h"
#include "QuorSDK.h"

namespace Quor {

class HttpConnection;
class RecordedMediaPlaybackPacket;
class RecordedMediaPlaybackService;
class Service;
struct GopUrlRecord;

enum MediaControlState : int32_t {
    MEDIA_CONTROL_STATE_NONE = 0,
    MEDIA_CONTROL_STATE_OPENING = 1,
    MEDIA_CONTROL_STATE_OPENED = 2,
    MEDIA_CONTROL_STATE_NO_DATA = 3,
    MEDIA_CONTROL_STATE_PLAY_REQUESTED = 4,
    MEDIA_CONTROL_STATE_PLAYING = 5,
    MEDIA_CONTROL_STATE_STOP_REQUESTED = 7,
    MEDIA_CONTROL_STATE_STOPPED = 8,
    MEDIA_CONTROL_STATE_PAUSE_REQUESTED = 9,
    MEDIA_CONTROL_STATE_PAUSED = 10,
    MEDIA_CONTROL_STATE_CLOSE_REQUESTED = 14,
    MEDIA_CONTROL_STATE_CLOSED = 15
};

enum KeyFrameMode : int32_t { KEY_FRAME_MODE_SET_SPEED = 0, KEY_FRAME_MODE_SNAPSHOT = 1, KEY_FRAME_MODE_SEEK = 2 };

// One playback stream: the recorded media of one camera, fetched by its media packet (whose upper link it
// is), paced by its play clock and handed to the client's media callback. Its address is the stream handle.
//
// The client's thread runs the operations; the media control thread acknowledges requested states and runs
// the delivery pass; the receive thread delivers the packet's events. They meet in the state handshake
// (state lock), the storage files (file lock) and the key-frame request flag (key-frame lock).
class RecordedMediaPlaybackStreamContext : public ChainHandler {
public:
    // Results of waitForState besides the KyvCode values.
    enum : int { kWaitAborted = 16, kWaitNoData = 3 };
    static constexpr uint32_t kFrameBufferSize = 8192;
    static constexpr int32_t kDefaultQueueDepth = 5;

    RecordedMediaPlaybackStreamContext(RecordedMediaPlaybackService* service, KyvPlaybackInfo& info,
                                       const DeviceInfo& device);
    // A snapshot stream over the caller's windows (at least one; they must outlive it), whose record fields
    // it clears; null without memory.
    static RecordedMediaPlaybackStreamContext* createSnapshotStream(RecordedMediaPlaybackService* service,
                                                                    int32_t count, KyvSnapshotInfo* windows,
                                                                    const DeviceInfo& device);
    ~RecordedMediaPlaybackStreamContext() override;

    // The packet's events 0 to 8.
    int upHandler(int32_t event, void* data, int32_t size) override;

    int open(HttpConnection* connection, const char* type);
    int close();
    int play(int32_t ignore);
    int pause();
    int stop();
    int setSpeed(int32_t speed);
    int setPlayTime(const KyvTime* time);
    int getPlayTime(KyvTime* out);
    int disableFullDecode();
    // GOPs played from memory with decoded video: the first key frame to arrive warms the decoder up, so that
    // the first frame is not late for the decoder's first allocations.
    void warmUpDecoder();
    // Kind 0 opened, 1 playing, 2 stopped, 3 paused.
    int waitForState(int timeoutSeconds, int kind);
    int isOpened() const;
    void setState(int32_t state);
    // The media control thread's acknowledgement: `to` only while the state is still `from`.
    void acknowledge(int32_t from, int32_t to);
    int32_t state() const { return state_.load(); }
    void resetPlayTime(const KyvTime* time);
    void calculatePausePeriod();
    void setRequestWindow(int32_t direction, const KyvTime& time);
    void switchDataRequestType(const char* type);
    int openMedia(const char* type, const char* kind, int32_t value);
    // A new media connection for the packet; null when none could be had.
    HttpConnection* renewConnection();
    int gopSeek(const KyvTime* time);
    int keyFrameModeSeek(const KyvTime* time);
    int seek(const KyvTime* time);
    int reverse();
    // One frame forward, one key frame back.
    int next();
    int previous();
    // "G" or "K".
    int setDataRequestType(const char* type);
    // One frame at each window's begin time, synchronously on the caller's thread.
    int snapshot(HttpConnection* connection);
    void cancelSnapshot() { snapshotCancel_.store(1); }

    // The media control thread's part.
    int isTimeUpForDisplay(const KyvTime* frameTime);
    int isKeyFrameDue(const KyvTime& frameTime);
    int mediaDataPopOut();
    int getFrameFromStorage(uint8_t** record, uint32_t* position);
    int OutputEndPacket();
    int requestNextKeyFrame();
    // The playback callback thread's part: one decoded record to the client.
    int decodedMediaPopOut();

    void setMediaCallback(KyvPlaybackMediaCallback callback) { mediaCallback_.store(callback); }
    void setAudioSwitch(int32_t on) { audioSwitch_.store(on); }
    void setUserData(KyvUserDefinedData userData);
    int32_t qualityMode() const { return qualityMode_; }
    void setQualityMode(int32_t mode) { qualityMode_ = mode; }
    uint32_t flags() const { return current_.flags; }
    void setConnectionLost(int32_t lost) { connectionLost_.store(lost); }
    int32_t connectionLost() const { return connectionLost_.load(); }
    int32_t playedToEnd() const { return playedToEnd_.load(); }
    int32_t keyFrameSubMode() const { return keyFrameSubMode_.load(); }
    int32_t keyRequestPending();
    int32_t speed() const { return clock_.speed; }
    const char* dataRequestType() const { return dataRequestType_; }
    uint32_t mediaFileOffset() const { return mediaFileOffset_.load(); }
    uint32_t downloadTotalSize() const { return downloadTotalSize_.load(); }
    const KyvPlaybackInfo& currentRecord() const { return current_; }
    const PlayClock& clock() const { return clock_; }
    const GopStorageFiles& storage() const { return storage_; }
    RecordedMediaPlaybackPacket* packet() const { return packet_; }
    const Service* logOwner() const;

private:
    int32_t deviceTimeout() const { return device_.timeout; }
    bool keyMode() const { return dataRequestType_[0] == 'K'; }
    // The key-frame time is set by key-frame passes on the receive thread too.
    KyvTime keyFrameTime();
    void setKeyFrameTime(const KyvTime& time);
    bool gopsInMemory() const { return (open_.flags & KYV_PLAYBACK_FLAG_GOPS_IN_MEMORY) != 0; }
    bool decodedQueue() const { return (current_.flags & KYV_PLAYBACK_FLAG_DECODED_QUEUE) != 0; }
    int32_t abortWait() const;
    // The bounded 1 ms wait of the operations: 1 reached, 4030011 aborted or timed out, 4000005 lost.
    int waitFor(int32_t wanted);
    // Whether such a wait may go on: 1, or 4030011 aborted, 4000005 lost.
    int waitBroken() const;
    // Sets the requested state and waits for the media control thread's acknowledgement, like waitFor.
    int requestAndWait(int32_t requested, int32_t acknowledged);
    // Maps a waitForState result to the operations' result; 1 to go on.
    int openedOrFailure(int waited, const char* notOpenedText);
    // Waits for the open to settle: true when opened, else false with the operation's result (0 when the
    // stream did not open in time).
    bool settledOpen(const char* notOpenedText, int& result);
    void clearKeyRequestPending();
    bool takeKeyRequest();
    void resetPacket();
    void closePacket();
    void installPacket(RecordedMediaPlaybackPacket* packet, HttpConnection* connection, int32_t cameraId);
    int playForwardAgain(int32_t ignore);
    bool showFirstFrame();
    void setPathText(int field, const std::string& text);

    void onData(const char* data, int32_t size);
    void onStorageName(const char* name);
    void onListEnded();
    int onGopEntry(const GopUrlRecord* entry);
    int onKeyFrameList(const GopUrlRecord& entry);
    void onFirstGopTime(const KyvTime* time);
    void onKeyFrameComplete();
    void onTotalSize(uint32_t total);
    void waitWhileRequested(int32_t wanted);
    void restartClockAt(const KyvTime& time);

    int seekGop(const KyvTime& time);
    int seekKeyFrame(const KyvTime& time);
    int reopenGopsAt(const KyvTime& time, int32_t noted);
    int backToGops(int32_t noted);
    int stepForward();
    // The received-frame queue is empty while the recorder is still sending the period.
    bool nextFrameOnItsWay();
    int stepBack();
    int switchToKeyFrames(int32_t noted);
    int switchToGops(int32_t noted);
    // Stops the stream and gives its packet a new connection; false when none could be had.
    bool stopOnNewConnection();
    void forgetLastRequestedKeyTime();
    void markKeyRequestPending();
    void forgetDownload();

    int snapshotWindow(KyvSnapshotInfo& window);
    // 1 when the window's GOP has been asked for, 0 when the window failed, else the run's end result.
    int askSnapshotFrame(KyvSnapshotInfo& window);
    int handOverSnapshotFrame(KyvSnapshotInfo& window);
    void snapshotWindowFailure(KyvSnapshotInfo& window, const char* text);
    void deliverTo(KyvFramePackageHeader* record, KyvUserDefinedData userData);

    int popFromQueue(MediaFrameEntry*& decodeEntry, uint8_t*& record);
    int popFromStorage(MediaFrameEntry*& decodeEntry, uint8_t*& record);
    int popKeyFrame(MediaFrameEntry*& decodeEntry, uint8_t*& record);
    int giveOut(uint8_t* record, MediaFrameEntry* decodeEntry);
    // A list reopened at the GOP of the frame on show starts with frames already given out. When `reopenedAt`
    // is that frame, the passes take the records up to it without giving them out again, until a later one
    // comes; once the list is positioned, the clock goes on from the frame on show.
    void passOverShownFrame(const KyvTime& reopenedAt);
    void continueAfterShownFrame(const KyvTime& shown);
    bool passesOver(const KyvTime& time);
    int noFrame(int result, bool logged);
    void deliver(KyvFramePackageHeader* record);
    void passOverBadRecord(long start, long length);
    // `requested` is the key-frame time asked for.
    int answerKeyRequest(int answer, const KyvTime& requested);
    int openNextKeyFrameList(const KyvTime& requested);
    int64_t keyStepSeconds() const;
    void noteVideoTime(const uint8_t* record);
    KyvFramePackageHeader* endRecord();

    RecordedMediaPlaybackService* const service_;
    const DeviceInfo& device_;
    KyvPlaybackInfo open_;
    KyvPlaybackInfo current_;
    std::atomic<int32_t> playedToEnd_{0};
    std::atomic<int32_t> state_{MEDIA_CONTROL_STATE_PAUSED};
    std::atomic<KyvPlaybackMediaCallback> mediaCallback_{nullptr};
    RecordedMediaPlaybackPacket* packet_ = nullptr;
    std::mutex stateLock_;
    std::recursive_mutex keyFrameLock_;
    GopStorageFiles storage_;
    KyvTime gopSeekTime_;
    std::string storageBaseName_;
    std::atomic<uint32_t> mediaFileOffset_{0};
    std::unique_ptr<uint8_t[]> frameBuffer_;
    uint32_t frameBufferSize_ = 0;
    KyvTime lastGopEndTime_;
    std::atomic<uint32_t> downloadTotalSize_{0};
    // The recorder has sent the whole period of the current list.
    std::atomic<bool> periodReceived_{false};
    std::atomic<uint32_t> consumedSize_{0};
    std::atomic<int32_t> keyFrameComplete_{1};
    int32_t keyRequestPending_ = 0;
    KyvTime keyFrameTime_;
    KyvTime lastVideoTime_;
    KyvTime lastReportedPlayTime_;
    std::atomic<int32_t> audioSwitch_{1};
    PlayClock clock_;
    KyvTime lastRequestedKeyTime_;
    int32_t qualityMode_ = 0;
    char dataRequestType_[2] = {'G', '\0'};
    std::atomic<int32_t> keyFrameSubMode_{KEY_FRAME_MODE_SET_SPEED};
    uint8_t* decodedRecord_ = nullptr;
    // Its buffer is the end record: all zero until its type marks the end of the data.
    MediaFrameEntry endFrameEntry_;
    KyvFramePackageHeader emptyRecord_{};
    std::atomic<int32_t> connectionLost_{0};
    std::atomic<int32_t> newKeyFrameArrived_{0};
    KyvTime keyFrameArrivedTime_;
    std::atomic<int32_t> deliverWithoutWaiting_{0};
    // Microseconds of the last video frame given out (to the callback or the decoded-frame queue), and of the
    // frame up to which the passes take records without giving them out; -1 for none.
    std::atomic<int64_t> lastShownAt_{-1};
    std::atomic<int64_t> passOverThrough_{-1};
    int32_t snapshotCount_ = 0;
    KyvSnapshotInfo* snapshotWindows_ = nullptr;
    std::atomic<int32_t> snapshotCancel_{0};
};

} // namespace Quor
