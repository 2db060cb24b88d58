#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#include "FrameEntry.h"
#include "HLSPacket.h"
#include "PreviewVideoDecoder.h"
#include "QuorSDK.h"
#include "VideoDecodingStream.h"
#include "VideoFramePool.h"

namespace Quor {

class Semaphore;

// The video half of a live-preview stream: fetches the camera's video segments on a preview connection,
// keeps each frame in the stream's pool and hands it on, compressed to the video callback thread or, when
// the stream decodes, to its decoding thread, whose decoded pictures the callback thread delivers.
class PreviewVideoPacket : public HLSPacket, public VideoDecodingStream {
public:
    enum Option : int32_t { kStart = 6, kStop = 7, kSwitchStream = 8, kResume = 10 };

    // `record` is the device's connection record; it must outlive the packet. The recorder's time form
    // paces decoding.
    PreviewVideoPacket(Service* service, const DeviceInfo& record);
    ~PreviewVideoPacket() override;

    // Options 6, 8 and 10 take the request record (KyvPreviewInfo) and name its camera's media list; the
    // list url for every option.
    const char* buildCommand(int32_t option, void* parameter, intptr_t value) override;
    // 6 start, 7 stop (returns once the connection is gone), 8 switch to stream `value`, 10 resume after a
    // pause: 1, or the resume request's result; 1004 for another option.
    int sendCommand(int32_t option, void* parameter, intptr_t value) override;
    void onMultipartPayLoad(const uint8_t* payload, int length) override;

    // Set before the stream starts: the pool's entries (0: 5), the decoded pictures' format, whether the
    // stream decodes.
    void setFramePoolSize(int32_t count);
    void setOutputFormat(uint32_t format);
    void setDecode(bool decode) { frames_.setDecoding(decode); }
    bool decodes() const { return frames_.isDecoding(); }
    // The video callback thread's semaphore, announcing the compressed frames of a stream that does not
    // decode.
    void setCallbackSemaphore(Semaphore* semaphore) { frames_.setCallbackSemaphore(semaphore); }
    void setKeyFrameOnly(bool keyFrameOnly) { decoder_.setKeyFrameOnly(keyFrameOnly); }
    // The stream's user data, in every frame and picture of the stream and as the code of its events.
    void setUserData(KyvUserDefinedData userData);

    // The video callback thread's take: with decode, the oldest decoded picture of the process (whichever
    // stream made it); without, this stream's oldest compressed frame. 1 with an entry, 0 without.
    int getFrameInfoFromDeque(int decode, FrameEntry*& entry);
    // Gives back an entry taken by getFrameInfoFromDeque once its callback has returned.
    void setFrameFree(int decode, FrameEntry* entry);

    int decodeVideoFrame() override;
    void setDecodingSemaphore(Semaphore* semaphore) override { frames_.setDecodingSemaphore(semaphore); }
    std::chrono::steady_clock::time_point nextStepTime() const override;

private:
    void parseVideoFrame(bool key, const uint8_t* frame, size_t length);
    void openConnection();
    void closeConnection(int wait);
    int switchStream(intptr_t number);
    int resume();
    int32_t eventCode() const;

    const DeviceInfo& record_;
    std::string command_;
    VideoFramePool frames_;
    PreviewVideoDecoder decoder_;
};

} // namespace Quor
