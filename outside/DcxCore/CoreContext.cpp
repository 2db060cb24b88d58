/*
 * Runs a libavcodec decoder: decode() feeds a packet or, for size 0, drains, and both routes end
 * in collect(), which fills pending_. The front picture then goes to the CoreFrame and its size
 * into the record. Until open() succeeds, decode() returns DCX_ERROR. draining_ and endOfStream_
 * carry a drain across calls, because each call hands out at most one picture.
 */
#include "CoreContext.h"

#include <algorithm>
#include <cstring>

CoreContext::CoreContext() : DcxPrivate{Kind::context} {}

CoreContext::~CoreContext() {
    close();
}

// Refuses a context that is already open; after close() it can be opened again. A failure midway
// goes through close(), so codec_ stays null.
int32_t CoreContext::open(const DcxCodecContext& record, const AVCodec* codec, bool multiThreaded) {
    if (codec_ || !codec) {
        return DCX_ERROR;
    }
    codec_ = avcodec_alloc_context3(codec);
    packet_ = av_packet_alloc();
    if (!codec_ || !packet_) {
        close();
        return DCX_ERROR;
    }
    // libavcodec takes 0 as "choose the thread count itself", so a negative setting is raised to
    // 0.
    codec_->thread_count = multiThreaded ? std::max(record.threadCount, 0) : 1;
    if (record.flags & DCX_FLAG_LOW_DELAY) {
        codec_->flags |= AV_CODEC_FLAG_LOW_DELAY;
    }
    if (avcodec_open2(codec_, codec, nullptr) < 0) {
        close();
        return DCX_ERROR;
    }
    return 0;
}

void CoreContext::close() {
    dropPending();
    av_packet_free(&packet_);
    avcodec_free_context(&codec_);
    draining_ = false;
    endOfStream_ = false;
}

int32_t CoreContext::decode(DcxCodecContext& record, DcxFrame& picture, CoreFrame& frame, int32_t* gotPicture,
                            const uint8_t* data, int32_t size) {
    *gotPicture = 0;
    // Emptied before anything can fail, so a call without a picture leaves no planes of the
    // previous one in the record.
    frame.clear(picture);
    record.streamKey = 0;
    if (!codec_) {
        return DCX_ERROR;
    }
    codec_->skip_loop_filter = loopFilterDiscard(record.discardLevel);
    const int32_t result = size > 0 ? feed(data, size) : drain();
    if (result < 0 || pending_.empty()) {
        return result;
    }
    AVFrame* next = pending_.front();
    pending_.pop_front();
    const bool taken = frame.take(next, picture);
    av_frame_free(&next);
    if (!taken) {
        return DCX_ERROR;
    }
    record.width = frame.width();
    record.height = frame.height();
    record.codedWidth = codec_->coded_width;
    record.codedHeight = codec_->coded_height;
    *gotPicture = 1;
    return result;
}

int32_t CoreContext::feed(const uint8_t* data, int32_t size) {
    // Once the null packet is sent, the decoder refuses further data until it is flushed. Pictures
    // already in pending_ survive the flush.
    if (draining_) {
        avcodec_flush_buffers(codec_);
        draining_ = false;
        endOfStream_ = false;
    }
    if (av_new_packet(packet_, size) < 0) {
        return DCX_ERROR;
    }
    std::memcpy(packet_->data, data, static_cast<size_t>(size));
    int sent = avcodec_send_packet(codec_, packet_);
    // EAGAIN means that output must be read before the packet is accepted. If collect() yields
    // nothing, the loop ends and the call fails instead of spinning.
    while (sent == AVERROR(EAGAIN) && collect() > 0) {
        sent = avcodec_send_packet(codec_, packet_);
    }
    av_packet_unref(packet_);
    if (sent < 0 || collect() < 0) {
        return DCX_ERROR;
    }
    return size;
}

// An empty packet: the decoder gives up the pictures it holds back; once they are out it starts afresh.
int32_t CoreContext::drain() {
    if (!draining_) {
        if (avcodec_send_packet(codec_, nullptr) < 0) {
            return DCX_ERROR;
        }
        draining_ = true;
    }
    if (collect() < 0) {
        return DCX_ERROR;
    }
    // With three pictures held back, three calls hand out one each; the fourth finds the queue
    // empty and resets the decoder.
    if (pending_.empty() && endOfStream_) {
        avcodec_flush_buffers(codec_);
        draining_ = false;
        endOfStream_ = false;
    }
    return 0;
}

// Moves every picture the decoder has ready into the queue; the number moved, or a negative error.
int CoreContext::collect() {
    int received = 0;
    for (;;) {
        AVFrame* picture = av_frame_alloc();
        if (!picture) {
            return DCX_ERROR;
        }
        const int result = avcodec_receive_frame(codec_, picture);
        if (result < 0) {
            av_frame_free(&picture);
            endOfStream_ = result == AVERROR_EOF;
            return result == AVERROR(EAGAIN) || result == AVERROR_EOF ? received : DCX_ERROR;
        }
        // At 16 waiting pictures the oldest is freed, so a 17th pushes out the first.
        if (pending_.size() == maxPending) {
            av_frame_free(&pending_.front());
            pending_.pop_front();
        }
        pending_.push_back(picture);
        ++received;
    }
}

void CoreContext::dropPending() {
    for (AVFrame*& picture : pending_) {
        av_frame_free(&picture);
    }
    pending_.clear();
}

// Clamps to the range from AVDISCARD_DEFAULT to AVDISCARD_ALL and rounds down to a multiple of 8,
// the spacing of the levels: 20 becomes 16, 5 becomes 0.
AVDiscard CoreContext::loopFilterDiscard(int32_t level) {
    if (level >= AVDISCARD_ALL) {
        return AVDISCARD_ALL;
    }
    if (level <= AVDISCARD_DEFAULT) {
        return AVDISCARD_DEFAULT;
    }
    return static_cast<AVDiscard>(level - level % 8);
}
