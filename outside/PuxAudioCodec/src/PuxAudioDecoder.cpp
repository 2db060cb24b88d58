/*
 * Decodes one frame at a time into samples_, switching decoder when the codec number changes.
 * decode() looks up the row, calls open() if it differs from row_, then copies PCM straight
 * through or sends the frame to libavcodec and gathers the output. row_ is set only once a codec
 * is ready, so it tells both what is open and what currentParam() reports.
 */
#include "PuxAudioDecoder.h"

#include <cstring>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/channel_layout.h>
}

PuxAudioDecoder::~PuxAudioDecoder() {
    closeContext();
}

void PuxAudioDecoder::closeContext() {
    avcodec_free_context(&context_);
    av_packet_free(&packet_);
    av_frame_free(&frame_);
}

int PuxAudioDecoder::open(const pux::AudioCodecRow& row) {
    closeContext();
    // Cleared before anything can fail, so that after a failed open the next decode tries again.
    row_ = nullptr;
    if (row.passesThrough()) {
        row_ = &row;
        return PUX_AUDIO_OK;
    }
    const AVCodec* codec = avcodec_find_decoder(row.decoder);
    if (codec == nullptr)
        return PUX_AUDIO_E_UNKNOWN_CODEC;
    context_ = avcodec_alloc_context3(codec);
    packet_ = av_packet_alloc();
    frame_ = av_frame_alloc();
    if (!context_ || !packet_ || !frame_) {
        closeContext();
        return PUX_AUDIO_E_NO_MEMORY;
    }
    // These frames need not describe their own format, so it is set before opening. For G.726 the
    // coded bits choose the rate: 4 bits at 8000 Hz is 32 kbit/s.
    context_->sample_rate = pux::AudioCodecRow::kSampleRate;
    av_channel_layout_default(&context_->ch_layout, pux::AudioCodecRow::kChannels);
    context_->bits_per_coded_sample = row.codedBits;
    if (avcodec_open2(context_, codec, nullptr) < 0) {
        closeContext();
        return PUX_AUDIO_E_DECODE_FAILED;
    }
    row_ = &row;
    return PUX_AUDIO_OK;
}

int PuxAudioDecoder::decode(uint32_t codecNumber, const uint8_t* input, int32_t length) {
    const pux::AudioCodecRow* row = pux::AudioCodecRow::find(codecNumber);
    if (row == nullptr)
        return PUX_AUDIO_E_UNKNOWN_CODEC;
    // While the codec stays the same its context is kept, and with it the adaptive state that
    // G.726 carries from frame to frame.
    if (row != row_) {
        int opened = open(*row);
        if (opened != PUX_AUDIO_OK)
            return opened;
    }
    // An empty frame therefore succeeds with zero samples and still gets a descriptor.
    samples_.clear();
    int result = PUX_AUDIO_OK;
    if (row->passesThrough())
        samples_.assign(input, input + length);
    else if (length > 0)
        result = decodeWithContext(input, length);
    if (result == PUX_AUDIO_OK)
        descriptor_ = PuxAudioDescriptor{row->number,
                                         pux::AudioCodecRow::kSampleRate,
                                         0,
                                         pux::AudioCodecRow::kDecodedBits,
                                         pux::AudioCodecRow::kChannels,
                                         0};
    return result;
}

int PuxAudioDecoder::decodeWithContext(const uint8_t* input, int32_t length) {
    // libavcodec reads a little past the end of a packet; the padding must be there and zero.
    paddedInput_.assign(size_t(length) + AV_INPUT_BUFFER_PADDING_SIZE, 0);
    std::memcpy(paddedInput_.data(), input, size_t(length));
    // The packet only borrows this memory; paddedInput_ remains its owner.
    packet_->data = paddedInput_.data();
    packet_->size = length;
    int sent = avcodec_send_packet(context_, packet_);
    int collected = sent < 0 ? PUX_AUDIO_E_DECODE_FAILED : collectFrames();
    // Discards state and output left by the bad frame, so that they do not run into the next one.
    if (collected != PUX_AUDIO_OK)
        avcodec_flush_buffers(context_);
    return collected;
}

int PuxAudioDecoder::collectFrames() {
    for (;;) {
        int received = avcodec_receive_frame(context_, frame_);
        // The normal end: the decoder has given everything for this packet and wants the next.
        if (received == AVERROR(EAGAIN))
            return PUX_AUDIO_OK;
        if (received < 0)
            return PUX_AUDIO_E_DECODE_FAILED;
        AVSampleFormat format = static_cast<AVSampleFormat>(frame_->format);
        // With a single channel the planar and interleaved layouts are the same, so data[0] holds
        // all samples in both.
        bool mono16 = (format == AV_SAMPLE_FMT_S16 || format == AV_SAMPLE_FMT_S16P) &&
                      frame_->ch_layout.nb_channels == 1;
        if (!mono16) {
            av_frame_unref(frame_);
            return PUX_AUDIO_E_DECODE_FAILED;
        }
        const uint8_t* first = frame_->data[0];
        // Two bytes per sample: 160 bytes of G.711 give 160 samples and append 320 bytes.
        samples_.insert(samples_.end(), first, first + size_t(frame_->nb_samples) * 2);
        av_frame_unref(frame_);
    }
}

// All fields are zero while no codec is open. bitsPerSample is the coded size, such as 4 for
// G.726, unlike the 16 in the descriptor.
void PuxAudioDecoder::currentParam(PuxAudioParam& param) const {
    param = PuxAudioParam{};
    if (row_ == nullptr)
        return;
    param.codec = row_->number;
    param.sampleRate = pux::AudioCodecRow::kSampleRate;
    param.bitsPerSample = row_->codedBits;
    param.channels = pux::AudioCodecRow::kChannels;
}
