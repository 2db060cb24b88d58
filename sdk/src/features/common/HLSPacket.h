#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "DeviceInfo.h"
#include "FrameHeaderLayout.h"
#include "Packet.h"
#include "QuorSDK.h"
#include "TimeUtility.h"
#include "generic/http_Socket/HttpTool.h"

namespace Quor {

class HttpConnection;
class Service;

// The texts that name one stream's media on the recorder (live preview: area "PV", kind "V", "A" or "P").
struct MediaPathParts {
    std::array<std::string, 4> extraDirectories;
    std::string streamNumber;
    std::array<std::string, 2> furtherDirectories;
    std::string camera;
    std::string suffix;
    std::string mediaKind;
    std::string area;
};

// The base of every media packet: fetches a stream in the cycle media-info list, playlist, multipart
// segment, playlist again..., parses the three kinds of reply and hands each part payload (one frame) to
// its subclass. On a live-preview connection it drives the whole cycle itself through HttpTool::Handler;
// on a media connection (playback, two-way audio) it is the connection's upper link, asks for the
// playlist itself and leaves the segment requests to its subclass.
//
// Parsing runs on the connection's thread. The path texts, the chosen names and the parser state are
// guarded by the packet's own lock, which a subclass never holds while it calls into the connection pool.
class HLSPacket : public Packet, public HttpTool::Handler {
public:
    enum PartType : int32_t {
        kNoPart = 0,
        kVideoKeyPart = 16,
        kVideoPredictedPart = 32,
        kAudioPart = 64,
        kPosPart = 128
    };
    enum Mode : int32_t { kModeStopped = -1, kModeRunning = 1, kModePaused = 2 };
    enum ProtocolState : int32_t {
        kStateIdle = 0,
        kStateWaitingForList = 1,
        kStateWaitingForPlaylist = 2,
        kStateReceivingSegment = 3,
        kStateStopped = 4
    };

    // Step results.
    enum : int {
        kNotOffered = 0,
        kListParsed = 1,
        kKeepReceiving = 3,
        kSegmentChosen = 4,
        kNothingNew = 5,
        kNeedMoreBytes = 6,
        kNothingRecorded = 7,
        kPartWhileStopped = 8,
        kProtocolError = 10
    };
    // kSegmentEnded shares its value with kListParsed.
    static constexpr int kSegmentEnded = 1;

    static constexpr int kInitialListCapacity = 8192;
    // A list or playlist longer than this is refused rather than buffered. A whole day's GOP or key-frame
    // list of a recording of one GOP a second is about 8 MiB (the visual search asks for days, the
    // intelligent search for its whole span); the buffer grows only to the length a list announces.
    static constexpr int kMaxListLength = 16 << 20;
    // Longest list line (playlist path, segment path), part head and sequence text.
    static constexpr int kMaxLineLength = 255;
    static constexpr int kMaxNumberLength = 63;
    static constexpr int kHeadBufferSize = 8192;
    static constexpr int kEndAreaSize = 128;
    static constexpr int kInitialPayloadCapacity = 8192;
    // A part announcing more than this is a protocol error, whatever memory there is.
    static constexpr int32_t kMaxPartLength = 16 * 1024 * 1024;
    // The packet's requests use only the start of the connection's request buffer.
    static constexpr int kMaxRequestLength = 511;

    // `record` is the device's connection record; it must outlive the packet. Its 64-bit flag, read here
    // once, chooses the frame header layout. A preview packet has no media connection.
    HLSPacket(Service* service, const DeviceInfo& record, HttpConnection* mediaConnection = nullptr);
    ~HLSPacket() override;

    // The media connection's events (head, content, time-out, disconnect, destruction); always 1.
    int upHandler(int32_t event, void* data, int32_t size) override;
    int downHandler(int32_t event, void* data, int32_t size) override;

    // Parses a part head: type and length; grows the payload buffer. 1, or 10 for a head without a readable
    // length, a length above kMaxPartLength or a payload buffer that cannot be had.
    virtual int onMultipartHead(const char* text, int length);
    // One complete part payload, straight from the payload buffer.
    virtual void onMultipartPayLoad(const uint8_t* payload, int length);
    // Results: 4 segment chosen, 5 nothing new, 6 more bytes needed, 7 nothing recorded (playback), 10 no data
    // or no usable sequence line.
    virtual int processIndividualMediaInfo(const char* data, int size);
    // Results: 1 segment ended, 3 keep receiving, 8 part completed while stopped, 10 protocol error.
    virtual int processMultiPartPayload(const char* data, int size);
    // A segment body that is not multipart (media connection only); 2 when it is complete.
    virtual int processNormalPayload(const char* data, int size);
    // Called after every playlist and plain-segment step on the media connection.
    virtual int onPayloadProcessed(int result, int32_t state);
    // A reply of the media connection that is not 200: kind 2 and the status.
    virtual void onHttpError(int kind, const char* status, int code);
    virtual void onTcpDisconnect();

    int onHttpEvent(int event, const char* data, int size, char* requestBuffer, int* requestLength,
                    int64_t* requestTime) override;

    // Results: 1 playlist path known, 0 stream not offered or its line unusable, 6 more bytes needed, 10 no
    // data.
    int processCameraMediaInfo(const char* data, int size);

    void setProtocolState(int32_t state);
    int32_t protocolState() const { return protocolState_.load(); }
    int32_t mode() const { return mode_.load(); }
    void setMode(int32_t mode) { mode_.store(mode); }
    bool closing() const { return closing_.load(); }
    void setClosing(bool closing) { closing_.store(closing); }
    int32_t partType() const { return partType_.load(); }
    int32_t partLength() const { return partLength_; }
    bool pauseComplete() const { return pauseComplete_.load(); }
    void setPauseComplete(bool complete) { pauseComplete_.store(complete); }
    int segmentStepResult() const { return segmentStepResult_.load(); }

    HttpTool* connection() const { return connection_.load(); }
    HttpConnection* mediaConnection() const { return mediaConnection_.load(); }
    // The media connection has been destroyed or let go; it must not be used any more.
    bool connectionGone() const { return connectionGone_.load(); }
    // A stream gives its packet a new connection after a stop, and takes it away at close.
    void setMediaConnection(HttpConnection* connection) { mediaConnection_.store(connection); }
    void setConnectionGone(bool gone) { connectionGone_.store(gone); }
    // How the packet's owner ends `media`: already destroyed or let go, deleted by the owner itself, or
    // ended through the pool. Decided under the lock that the connection's destruction event takes, so a
    // connection the receive thread destroys meanwhile is never read.
    enum class MediaEnd { Gone, OwnerDeletes, ThroughPool };
    MediaEnd howToEndMediaConnection(const HttpConnection* media) const;
    void setConnection(HttpTool* connection) { connection_.store(connection); }
    // The stream's user data: the code of the packet's events.
    void setUserData(KyvUserDefinedData userData) { userData_.store(userData); }
    KyvUserDefinedData userData() const { return userData_.load(); }

    void setPathParts(const MediaPathParts& parts);
    MediaPathParts pathParts() const;
    void setListUrl(const std::string& url);
    std::string listUrl() const;
    std::string playlistPath() const;
    std::string segmentPath() const;
    // Forgets the chosen playlist and segment, so that the next cycle starts from the list.
    void clearChosenPaths();
    void resetParser();

    const FrameHeaderLayout& frameLayout() const { return frameLayout_; }
    Service* service() const { return service_; }

protected:
    // "Quor/<area>/<kind>/..." of the stream's playlist (as the list names it, or with the extra
    // directories in front) and of the segment of `sequence`.
    std::string listName(bool withExtraDirectories) const;
    std::string segmentName(const std::string& sequence) const;

private:
    // Writes a GET request for the url into the connection's request buffer; the length, 0 when closing or
    // when it does not fit.
    int writeRequest(char* requestBuffer, const std::string& url);
    void onContent(const char* data, int size, char* requestBuffer, int* requestLength, int64_t* requestTime);
    void onListContent(const char* data, int size, char* requestBuffer, int* requestLength);
    void onPlaylistContent(const char* data, int size, char* requestBuffer, int* requestLength,
                           int64_t* requestTime);
    void onSegmentContent(const char* data, int size, char* requestBuffer, int* requestLength);
    void onResponseHead(int status, int* contentLength);
    void onConnected(char* requestBuffer, int* requestLength);
    // Takes a list or playlist reply of this length; false when it is refused (the stream stops).
    bool expectList(int length);
    // A running live stream whose reply cannot be followed would stay silent for good: its connection is
    // dropped and made again after the reconnect delay, which starts over from the list, as after a loss.
    void reconnectLater();
    void onMediaHead(int contentLength);
    void onMediaContent(const char* data, int size);
    void onMediaSegment(HttpConnection& connection, const char* data, int size);
    void reportMediaStatus(const std::string& status, bool content);
    void dropMediaConnection(HttpConnection& connection);

    // Appends a piece of a list reply. 6 when more is expected, 1 when the buffer holds the whole reply.
    // With `appendExcess`, bytes beyond the expected length are kept as far as the buffer holds them.
    int collectListPiece(const char* data, int size, bool appendExcess, int& listLength);
    bool growListBuffer(int length);
    void sendMediaEvent(int event);
    int chooseSegment(const std::string& sequence, std::string_view list);
    std::string largestSequence(std::string_view list) const;

    // Segment parsing: bytes collected until a part head is complete, then the payload or the end area.
    bool appendToHeadBuffer(const char* data, int size);
    int takePartHead(const char*& rest, int& restSize);
    int consumeEndArea(const char* data, int size);
    int consumePayload(const char*& data, int& size);
    void finishSegment();
    void resetPart();

    Service* const service_;
    const DeviceInfo& record_;
    const FrameHeaderLayout& frameLayout_;
    std::atomic<HttpTool*> connection_{nullptr};
    std::atomic<HttpConnection*> mediaConnection_;
    std::atomic<bool> connectionGone_{false};
    std::atomic<KyvUserDefinedData> userData_{nullptr};

    std::atomic<int32_t> partType_{kNoPart};
    std::atomic<int32_t> mode_{kModeStopped};
    std::atomic<int32_t> protocolState_{kStateIdle};
    std::atomic<bool> closing_{false};
    std::atomic<bool> pauseComplete_{false};
    std::atomic<int> segmentStepResult_{kKeepReceiving};

    mutable std::recursive_mutex mutex_;
    MediaPathParts parts_;
    std::string listUrl_;
    std::string playlistPath_;
    std::string segmentPath_;
    std::string newSequence_;
    std::string lastSequence_;

    std::unique_ptr<char[]> listBuffer_;
    int listCapacity_ = 0;
    int listCollected_ = 0;
    int listExpected_ = 0;

    std::array<char, kMaxLineLength + 1> partHead_{};
    int32_t partLength_ = -1;
    std::unique_ptr<uint8_t[]> payload_;
    int payloadCapacity_ = 0;
    int payloadReceived_ = 0;
    bool headFound_ = false;
    int headUsed_ = 0;
    std::array<char, kHeadBufferSize> headBuffer_{};
    std::array<char, kEndAreaSize> endArea_{};
    int endAreaCount_ = 0;

    TimeOfDay lastSegmentEnd_{};
};

} // namespace Quor
