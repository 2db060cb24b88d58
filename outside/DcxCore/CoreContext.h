#pragma once

#include "CoreFrame.h"
#include "DcxPrivate.h"
#include "DcxTypes.h"

#include <deque>

extern "C" {
#include <libavcodec/avcodec.h>
}

// A context's state: the libavcodec decoder behind the one-call interface. Each call sends one packet and
// hands out at most one picture; pictures the decoder delivers beyond that wait for the next calls.
class CoreContext : public DcxPrivate {
public:
    CoreContext();
    ~CoreContext();
    CoreContext(const CoreContext&) = delete;
    CoreContext& operator=(const CoreContext&) = delete;

    int32_t open(const DcxCodecContext& record, const AVCodec* codec, bool multiThreaded);
    int32_t decode(DcxCodecContext& record, DcxFrame& picture, CoreFrame& frame, int32_t* gotPicture,
                   const uint8_t* data, int32_t size);
    void close();

private:
    int32_t feed(const uint8_t* data, int32_t size);
    int32_t drain();
    int collect();
    void dropPending();
    static AVDiscard loopFilterDiscard(int32_t level);

    // Enough for every decoder that outputs more than one picture per packet; older pictures give way.
    static constexpr size_t maxPending = 16;

    AVCodecContext* codec_ = nullptr;
    AVPacket* packet_ = nullptr;
    std::deque<AVFrame*> pending_;
    bool draining_ = false;
    bool endOfStream_ = false;
};
