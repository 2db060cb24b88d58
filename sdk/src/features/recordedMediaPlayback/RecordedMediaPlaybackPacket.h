#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "GopUrlRecord.h"
#include "HLSPacket.h"
#include "MediaQueue.h"
#include "PlaybackFrameDecoder.h"
#include "QuorSDK.h"

namespace Quor {

class SocketHandlerLink;

// The media packet of one playback stream: asks the recorder for the media list of a period, then for its
// GOP list, then for one GOP (or one key frame) at a time, and hands what arrives to the stream (its upper
// link) as bytes or as frame records in its received-frame queue.
//
// Two threads drive it: the media connection's receive thread runs the list and body steps (upHandler) and
// the GOP requests they make; the stream's threads send commands. Close, stop and reset wait through the
// process-wide packet lock and condition until the receive thread has left the packet. The frame parse
// runs on the receive thread only; the queues lock themselves.
class RecordedMediaPlaybackPacket : public HLSPacket {
public:
    enum Command : int32_t {
        kOpen = 16,
        kClose = 17,
        kSeek = 23,
        kStop = 25,
        kNextKeyFrame = 28,
        kSnapshotFrame = 31
    };
    enum DataState : int32_t { kClosed = 0, kWaitingForList = 1, kListTaken = 2, kGopRequested = 3, kGopReceived = 4 };
    // Events to the stream.
    enum Event : int32_t {
        kEventBytes = 0,
        kEventStorageName = 1,
        kEventListEnded = 2,
        kEventGopRequested = 3,
        kEventFirstGop = 4,
        kEventNoRecording = 5,
        kEventKeyFrame = 6,
        kEventPeriodComplete = 7,
        kEventDisconnected = 8
    };
    // Results of requestGopData.
    enum : int { kGopStopped = -1, kNotFoundInMiddle = -2, kNotFoundAtEdge = -3, kNoConnection = -4 };
    // Step results beyond those of HLSPacket.
    enum : int { kBodyComplete = 2, kNoRecording = kNothingRecorded };
    enum Which : int32_t { kReceivedQueue = 0, kDecodedQueue = 1 };

    static constexpr uint32_t kReceivedEntryLength = 8192;
    static constexpr uint32_t kDecodedEntryLength = 8280;
    static constexpr int32_t kDefaultGopCount = 5;
    static constexpr int kListEndResetSeconds = 5;

    // `timeForm` is the recorder's; `record` (the device's connection record) must outlive the packet.
    RecordedMediaPlaybackPacket(Service* service, const DeviceInfo& record, HttpConnection* mediaConnection,
                                int32_t timeForm);
    ~RecordedMediaPlaybackPacket() override;

    int upHandler(int32_t event, void* data, int32_t size) override;
    int downHandler(int32_t event, void* data, int32_t size) override;
    const char* buildCommand(int32_t option, void* parameter, intptr_t value) override;
    // 16 open (parameter: KyvPlaybackInfo), 17 close and 25 stop (value: time-out in seconds), 23 seek
    // (parameter: KyvTime or null), 28 next key frame and 31 snapshot frame (parameter: KyvTime).
    int sendCommand(int32_t command, void* parameter, intptr_t value) override;
    void onTcpDisconnect() override;
    // The GOP list step.
    int processIndividualMediaInfo(const char* data, int size) override;
    // The GOP body step.
    int processNormalPayload(const char* data, int size) override;
    int onPayloadProcessed(int result, int32_t state) override;

    // 1 GOP requested, -1 stopped, -2 nothing found in the middle of the list, -3 nothing at its beginning or
    // end, -4 no connection or the request could not be sent. `target` null: the next line.
    int requestGopData(const KyvTime* target, int mode);
    // Searches the list copy from `cursor` for the GOP line to take (the first one without a target); fills
    // `line` (empty when nothing is taken) and `record`. The new cursor; npos is the end of the list.
    size_t getUrl(size_t cursor, std::string& line, const KyvTime* target, GopUrlRecord& record, int mode);

    // Takes the records of a piece of GOP body into the received-frame queue. 1 when every byte was taken
    // or dropped, 0 when bytes wait in the spill buffer for a free entry.
    int storeFrames(const uint8_t* data, int size);
    // The front record of the received (0) or decoded (1) queue, taken off; 1004, or 4030005 when empty.
    int getFrameFromQueue(uint8_t** out, int32_t which);
    void resetMediaBuffer(int32_t which, const KyvTime& time);
    MediaFrameEntry* findAvailableMediaFrameEntry();
    MediaFrameEntry* peekFrameEntryFromQueue();
    // The magic, and sizes and data offset that fit the record and the longest part.
    static bool recordIsSane(const uint8_t* record, const FrameHeaderLayout& layout);
    // Rewrites the 88-byte header of a 64-bit server's record as a 72-byte header in place.
    static uint8_t* adjustFrameBy64Bits(uint8_t* record);

    // Decodes into the private decode entry: 1 with `out` at the decoded record (valid until the next call),
    // else `out` null and the decode result (0 or 1005); 0 at once while closing.
    int decodeFrameOnly(const uint8_t* record, uint8_t** out);
    // Decodes into `entry` of the decoded-frame queue and pushes it there: 1, or the decode result.
    int decodeFrameAndPushToQueue(const uint8_t* record, MediaFrameEntry* entry, intptr_t value);
    // The first record this packet takes, when it is a key frame, warms the decoder up on the receive thread
    // before it is queued, into a decoded-frame entry or the private decode entry. A record taken before the
    // call warms nothing.
    void warmUpDecoderWithFirstRecord(bool intoDecodedQueue);
    // Queues an entry for the playback callback thread and tells the thread.
    void pushDecodedEntry(MediaFrameEntry* entry);
    int decodeFrame(const uint8_t* record, MediaFrameEntry* entry) { return decoder_.decodeFrame(record, entry); }
    int decodeVideoFrame(const uint8_t* record, MediaFrameEntry* entry) {
        return decoder_.decodeVideoFrame(record, entry);
    }
    int setOutputFormat(uint32_t fourCC) { return decoder_.setOutputFormat(fourCC); }
    PlaybackFrameDecoder& decoder() { return decoder_; }
    bool is64BitServer() const { return is64Bit_; }

    int resetFrameAndGopControl(int timeoutSeconds, bool forgetName);
    int reset(int timeoutSeconds);

    int32_t dataState() const { return dataState_.load(); }
    int32_t cameraId() const { return cameraId_.load(); }
    int32_t listSequence() const { return listSequence_; }
    int32_t isStopNewGop() const { return isStopNewGop_.load(); }
    bool ended() const { return ended_.load(); }
    bool busy() const { return busy_.load(); }
    bool spillWaiting() const { return spillFlag_; }
    uint32_t totalDownloadSize() const { return totalDownloadSize_.load(); }
    int32_t gopStorageType() const { return gopStorageType_; }
    const GopUrlRecord& gopRecord() const { return gopRecord_; }
    const std::string& storageName() const { return storageName_; }
    MediaQueue& receivedQueue() { return receivedQueue_; }
    MediaQueue& decodedQueue() { return decodedQueue_; }

    static std::mutex& packetLock();
    static std::condition_variable& packetCondition();

private:
    // How a piece's parse ended: all taken or dropped, spilled, more records follow, or the spilled bytes
    // are to be parsed first.
    enum class PieceEnd { Taken, Spilled, More, FromSpill };

    int open(const KyvPlaybackInfo* info);
    int close(int timeoutSeconds);
    int stop(int timeoutSeconds);
    int requestAt(const char* what, const KyvTime* time, int mode);
    // Ends the connection for close and stop; false when its end was not seen in time.
    bool endConnection(HttpConnection& media, bool askPool, int timeoutSeconds);
    void waitWhileBusy();
    bool waitForReceiveThread(int timeoutSeconds, bool logWaits);
    void setDataState(int32_t state);

    int takeList(const char* data, int size);
    int parseList();
    int reportNoRecording();
    void queueEndEntry();
    int requestFirstGop();
    int announceFirstKeyFrame();
    bool matchesFirstLine(size_t cursor) const;

    int receiveMore(const char* data, int size);
    int completeGop(const char* data, int size);
    int completeKeyFrame(const char* data, int size);
    int requestNextGop();
    int finishPeriod(bool insideLastGop);
    int storeAndPause(const uint8_t* data, int size);
    // The paused receive thread is woken once half the received-frame entries are free (a reset frees them
    // all), rather than polling for room.
    void waitForRoom(std::shared_ptr<SocketHandlerLink> receiver);
    void wakeWaitingReceiver();
    int drainSpill();
    bool storesFrames() const;
    bool readPaused() const;
    bool keyFrames() const;

    PieceEnd parsePiece(const uint8_t*& data, int& size);
    PieceEnd beginRecord(const uint8_t* data, int size);
    bool takeHeader(const uint8_t* data, int size);
    PieceEnd finishRecord(const uint8_t*& data, int& size);
    void warmUpDecoder(const uint8_t* record);
    void spill(const uint8_t* data, int size);
    void dropRecord();

    const int32_t timeForm_;
    const bool is64Bit_;
    const uint32_t recordHeaderSize_;
    std::string command_;
    std::atomic<int32_t> cameraId_{-1};
    int32_t listSequence_ = 0;
    GopUrlRecord gopRecord_;
    std::atomic<int32_t> dataState_{kWaitingForList};
    std::atomic<bool> ended_{false};
    std::atomic<bool> busy_{false};
    std::string listCopy_;
    std::string listPieces_;
    std::atomic<size_t> listCursor_{std::string::npos};
    std::string announcedName_;
    const std::string storageName_;
    std::atomic<int32_t> isStopNewGop_{0};
    std::string gopLine_;
    KyvTime beginCopy_;
    KyvTime endCopy_;
    std::atomic<uint32_t> totalDownloadSize_{0};
    int32_t gopStorageType_ = 0;
    std::atomic<int64_t> expected_{0};
    std::atomic<int64_t> received_{0};
    int32_t gopCount_ = kDefaultGopCount;
    // A finished GOP or list whose end waits until the spilled bytes are stored.
    bool completionWaiting_ = false;

    // Frame parse (receive thread).
    uint32_t frameCursor_ = 0;
    uint8_t* currentRecord_ = nullptr;
    MediaFrameEntry* currentEntry_ = nullptr;
    // Read by the consumer side to see whether the receiver waits for room.
    std::atomic<bool> spillFlag_{false};
    std::vector<uint8_t> spill_;
    std::vector<uint8_t> spillWork_;
    std::mutex roomWaiterLock_;
    std::shared_ptr<SocketHandlerLink> roomWaiter_;
    enum class WarmUp : int32_t { kNone, kIntoDecodedQueue, kIntoPrivateEntry };
    std::atomic<WarmUp> warmUp_{WarmUp::kNone};
    bool recordTaken_ = false;

    MediaQueue receivedQueue_;
    MediaQueue decodedQueue_;
    PlaybackFrameDecoder decoder_;
};

} // namespace Quor
