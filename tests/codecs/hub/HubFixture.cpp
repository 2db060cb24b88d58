/*
 * Encodes small test streams with ffmpeg options and decodes single packets directly through a
 * plug-in, which gives the hub tests their input and their expected pictures.
 */
#include "HubFixture.h"

namespace hubtest {

std::unique_ptr<EncodedTestStream> encodeH264Stream(int frames) {
    return std::make_unique<EncodedTestStream>("-c:v libx264 -pix_fmt yuv420p -tune zerolatency", "h264",
                                               streamWidth, streamHeight, frames);
}

std::unique_ptr<EncodedTestStream> encodeMpeg4Stream(int frames) {
    return std::make_unique<EncodedTestStream>("-c:v mpeg4", "m4v", streamWidth, streamHeight, frames);
}

Bytes encodeJpegPicture(int width, int height) {
    EncodedTestStream stream("-c:v mjpeg -pix_fmt yuvj420p -huffman default", "mjpeg", width, height, 1);
    return stream.accessUnits().empty() ? Bytes() : stream.accessUnits().front();
}

Bytes mxpegKeyFrame(const Bytes& jpeg) {
    // The segment length 0x000A counts its own two bytes, "MXF" and five zeros. The JPEG is copied
    // from its third byte, since its SOI already stands at the front.
    Bytes frame{0xFF, 0xD8, 0xFF, 0xED, 0x00, 0x0A, 'M', 'X', 'F', 0, 0, 0, 0, 0};
    frame.insert(frame.end(), jpeg.begin() + 2, jpeg.end());
    return frame;
}

Bytes decodeWithPlugin(const DecoderPluginModule& plugin, const Bytes& packet, DecoderFrameInfo info) {
    DecoderInitInfo init{};
    init.threadCount = 1;
    void* decoder = plugin.initDecoder(&init);
    if (decoder == nullptr) {
        return {};
    }
    int32_t length = int32_t(packet.size());
    const uint8_t* picture = plugin.decodeFrame(decoder, packet.data(), &length, &info);
    Bytes copy;
    if (picture != nullptr) {
        // info is this function's own copy, in which the plug-in leaves the picture size. The
        // picture is copied out before the decoder that produced it is freed.
        copy.assign(picture, picture + size_t(info.width) * size_t(info.height) * 2);
    }
    plugin.freeDecoder(decoder);
    return copy;
}

} // namespace hubtest
