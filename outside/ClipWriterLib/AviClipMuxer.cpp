/*
 * Builds an AVI file through libavformat from a device of length-prefixed pictures and one of raw
 * PCM. write adds the streams, opens the file, writes the header, runs writePackets and ends with
 * the trailer; libavformat needs the streams before the header and the header before any packet.
 * The one packet is reused throughout: a read method fills it and send passes it on. The context
 * and packet belong to the object, so write can return early without cleaning up.
 */
#include "AviClipMuxer.h"

#include <QFileInfo>
#include <QIODevice>

#include <algorithm>

#include "MjpegPictureEncoder.h"

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
}

namespace clipwriter {

// The file is closed before the context that holds its pb pointer is freed. A write that stopped
// early may leave the packet or pb null, which these calls accept.
AviClipMuxer::~AviClipMuxer() {
    av_packet_free(&packet_);
    if (format_ != nullptr) {
        avio_closep(&format_->pb);
        avformat_free_context(format_);
    }
}

bool AviClipMuxer::write(const QString& path, const Content& content, int frameRate) {
    // "file:" keeps a colon in a folder name from being read as a protocol.
    const QByteArray url = "file:" + QFileInfo(path).absoluteFilePath().toUtf8();
    // The members are filled without releasing earlier ones, so an object serves a single write.
    packet_ = av_packet_alloc();
    if (packet_ == nullptr || avformat_alloc_output_context2(&format_, nullptr, "avi", url.constData()) < 0) {
        return false;
    }
    if (content.encoder != nullptr && !addVideoStream(*content.encoder, frameRate)) {
        return false;
    }
    if (!content.audio.isNone() && !addAudioStream(content.audio)) {
        return false;
    }
    if (avio_open(&format_->pb, url.constData(), AVIO_FLAG_WRITE) < 0 ||
        avformat_write_header(format_, nullptr) < 0) {
        return false;
    }
    // The trailer is written even after a failed packet, which closes off what is already in the
    // file; the result stays false.
    const bool written = writePackets(content, frameRate);
    return av_write_trailer(format_) == 0 && written;
}

bool AviClipMuxer::addVideoStream(const MjpegPictureEncoder& encoder, int frameRate) {
    video_ = avformat_new_stream(format_, nullptr);
    if (video_ == nullptr || !encoder.copyParameters(video_->codecpar)) {
        return false;
    }
    video_->time_base = AVRational{1, frameRate};
    video_->avg_frame_rate = AVRational{frameRate, 1};
    video_->r_frame_rate = video_->avg_frame_rate;
    return true;
}

bool AviClipMuxer::addAudioStream(const AudioFormat& audio) {
    audio_ = avformat_new_stream(format_, nullptr);
    if (audio_ == nullptr) {
        return false;
    }
    AVCodecParameters* parameters = audio_->codecpar;
    parameters->codec_type = AVMEDIA_TYPE_AUDIO;
    parameters->codec_id = audio.bitsPerSample == 8 ? AV_CODEC_ID_PCM_U8 : AV_CODEC_ID_PCM_S16LE;
    parameters->sample_rate = audio.samplesPerSecond;
    av_channel_layout_default(&parameters->ch_layout, audio.channels);
    parameters->bits_per_coded_sample = audio.bitsPerSample;
    // For 16-bit stereo at 48000 Hz a block is 4 bytes and the bit rate 48000 * 4 * 8 = 1536000.
    parameters->block_align = audio.bytesPerFrame();
    parameters->bit_rate = int64_t(audio.samplesPerSecond) * audio.bytesPerFrame() * 8;
    audio_->time_base = AVRational{1, audio.samplesPerSecond};
    return true;
}

// Whichever stream is behind in time goes next; audio in chunks of about one picture's time.
bool AviClipMuxer::writePackets(const Content& content, int frameRate) {
    // The devices were left at their end by writing, so reading starts with a seek; a stream whose
    // seek fails is treated as empty.
    bool morePictures = video_ != nullptr && content.pictures->seek(0);
    bool moreSamples = audio_ != nullptr && content.samples->seek(0);
    const int rate = content.audio.samplesPerSecond;
    // At 48000 Hz and 25 pictures a second a chunk is 1920 samples. frameRate must be at least 1,
    // as it divides here.
    const int chunkSamples = rate > 0 ? std::max(1, rate / frameRate) : 0;
    int64_t picture = 0;
    int64_t sample = 0;
    while (morePictures || moreSamples) {
        // Compares picture / frameRate with sample / rate by cross-multiplying, which avoids
        // rounding; a tie goes to the picture. At 25 and 48000, picture 0 goes first, then 1920
        // samples since 48000 > 0, then picture 1 since 48000 <= 48000.
        const bool pictureFirst = morePictures && (!moreSamples || picture * rate <= sample * frameRate);
        if (pictureFirst) {
            morePictures = readPicture(*content.pictures);
            if (morePictures && !send(video_, picture, 1, frameRate)) {
                return false;
            }
            ++picture;
            continue;
        }
        moreSamples = readSamples(*content.samples, content.audio, chunkSamples);
        if (moreSamples) {
            // Counted from the packet, because the last chunk may be shorter than chunkSamples.
            const int64_t samples = packet_->size / content.audio.bytesPerFrame();
            if (!send(audio_, sample, samples, rate)) {
                return false;
            }
            sample += samples;
        }
    }
    return true;
}

bool AviClipMuxer::readPicture(QIODevice& pictures) {
    uint32_t size = 0;
    // A missing or partial length, a zero length and a failed allocation all end the pictures the
    // same way.
    if (pictures.read(reinterpret_cast<char*>(&size), sizeof size) != sizeof size || size == 0 ||
        av_new_packet(packet_, static_cast<int>(size)) < 0) {
        return false;
    }
    if (pictures.read(reinterpret_cast<char*>(packet_->data), size) != size) {
        av_packet_unref(packet_);
        return false;
    }
    // Each picture is a JPEG of its own, so a player can start at any of them.
    packet_->flags |= AV_PKT_FLAG_KEY;
    return true;
}

bool AviClipMuxer::readSamples(QIODevice& samples, const AudioFormat& audio, int chunkSamples) {
    const int wanted = chunkSamples * audio.bytesPerFrame();
    if (av_new_packet(packet_, wanted) < 0) {
        return false;
    }
    const qint64 read = samples.read(reinterpret_cast<char*>(packet_->data), wanted);
    // A part of a sample at the end is left out.
    const int whole = read > 0 ? static_cast<int>(read) / audio.bytesPerFrame() * audio.bytesPerFrame() : 0;
    if (whole == 0) {
        av_packet_unref(packet_);
        return false;
    }
    // The packet was sized for a full chunk; 10 bytes read of 4-byte frames leave 8.
    av_shrink_packet(packet_, whole);
    packet_->flags |= AV_PKT_FLAG_KEY;
    return true;
}

bool AviClipMuxer::send(AVStream* stream, int64_t pts, int64_t duration, int timeBaseDenominator) {
    packet_->stream_index = stream->index;
    packet_->pts = pts;
    // No picture depends on a later one, so decoding order equals display order.
    packet_->dts = pts;
    packet_->duration = duration;
    // Writing the header may change a stream's time base, so the times are converted from the
    // caller's units to the one now in force.
    av_packet_rescale_ts(packet_, AVRational{1, timeBaseDenominator}, stream->time_base);
    // This call takes over the packet's data and leaves it blank even on error, so packet_ can be
    // filled again without an unref.
    return av_interleaved_write_frame(format_, packet_) == 0;
}

} // namespace clipwriter
