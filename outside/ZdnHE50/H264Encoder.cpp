/*
 * Runs one libx264 encoder behind the library's own parameter, picture and NAL records. open fixes
 * the size and chroma format, and encode then wraps the caller's planes in an x264 picture, or
 * first converts YVU9 into the i420_ buffer, and lists the units libx264 produced. The units point
 * into memory of libx264 and hold only until the next call on the encoder. Pictures must have the
 * size and chroma format given to open, since encode works out plane sizes from the stored width
 * and height.
 */
#include "H264Encoder.h"

#include "X264Library.h"

extern "C" {
#include <libswscale/swscale.h>
}

namespace zdnhe50 {

namespace {

// Every picture leaves the encoder in the call that took it: no look-ahead and no B-frames.
constexpr const char* preset = "medium";
constexpr const char* tune = "zerolatency";

// Shared by open and reconfigure. Thread count and chroma format are left out because they are
// chosen only when the encoder is opened.
void copySettings(const ZdnH264Param& param, x264_param_t& target) {
    target.i_width = param.width;
    target.i_height = param.height;
    target.i_keyint_max = param.keyFrameIntervalMax;
    target.i_keyint_min = param.keyFrameIntervalMin;
    target.rc.i_qp_constant = param.constantQuantizer;
    target.rc.i_qp_min = param.quantizerMin;
    target.rc.i_qp_max = param.quantizerMax;
    target.rc.i_qp_step = param.quantizerStep;
    // Any value other than 1 selects the constant quantizer, and the bit rate then has no effect.
    target.rc.i_rc_method = param.averageBitRateControl == 1 ? X264_RC_ABR : X264_RC_CQP;
    target.rc.i_bitrate = param.bitRate;
}

// libx264 takes pictures of the chroma format it encodes: packed 4:2:2 makes a 4:2:2 stream.
int streamColourSpace(int32_t colourSpace) {
    return colourSpace == ZDN_CSP_YUY2 ? X264_CSP_I422 : X264_CSP_I420;
}

// Copies the unit records but not their payload bytes.
void listNals(const x264_nal_t* units, int count, std::vector<ZdnH264Nal>& nals) {
    nals.clear();
    for (int i = 0; i < count; ++i) {
        nals.push_back({units[i].i_ref_idc, units[i].i_type, units[i].i_payload, units[i].p_payload});
    }
}

} // namespace

// Reads the values from the same preset and tune that open uses, so a caller who changes nothing
// gets the settings open would start from. If they can't be read, only the colour space is set.
ZdnH264Param H264Encoder::defaults() {
    ZdnH264Param param{};
    param.colourSpace = ZDN_CSP_I420;
    const X264Library* library = X264Library::get();
    x264_param_t settings;
    if (library == nullptr || library->paramDefaultPreset(&settings, preset, tune) < 0) {
        return param;
    }
    param.width = settings.i_width;
    param.height = settings.i_height;
    param.keyFrameIntervalMax = settings.i_keyint_max;
    param.keyFrameIntervalMin = settings.i_keyint_min;
    param.constantQuantizer = settings.rc.i_qp_constant;
    param.quantizerMin = settings.rc.i_qp_min;
    param.quantizerMax = settings.rc.i_qp_max;
    param.quantizerStep = settings.rc.i_qp_step;
    param.averageBitRateControl = settings.rc.i_rc_method == X264_RC_ABR ? 1 : 0;
    param.bitRate = settings.rc.i_bitrate;
    param.threadCount = settings.i_threads;
    return param;
}

std::unique_ptr<H264Encoder> H264Encoder::open(const ZdnH264Param& param) {
    const X264Library* library = X264Library::get();
    // Sizes libx264 refuses for subsampled chroma are refused here: it leaks what it allocated for them.
    const bool halfHeight = param.colourSpace != ZDN_CSP_YUY2;
    // Width must be even for both chroma formats, height only for 4:2:0: 352 x 287 passes as YUY2
    // but is refused as I420, and 351 x 288 is refused for both.
    const bool sizeTaken =
        param.width > 0 && param.height > 0 && param.width % 2 == 0 && (!halfHeight || param.height % 2 == 0);
    if (library == nullptr || !sizeTaken) {
        return nullptr;
    }
    x264_param_t settings;
    if (library->paramDefaultPreset(&settings, preset, tune) < 0) {
        return nullptr;
    }
    // The preset fills the whole record, so the caller's settings have to be copied after it or
    // they would be overwritten.
    copySettings(param, settings);
    settings.i_threads = param.threadCount;
    settings.i_csp = streamColourSpace(param.colourSpace);
    settings.i_log_level = X264_LOG_NONE;
    x264_t* handle = library->encoderOpen(&settings);
    if (handle == nullptr) {
        return nullptr;
    }
    return std::unique_ptr<H264Encoder>(new H264Encoder(*library, handle, param));
}

// Takes over the handle, which the destructor closes.
H264Encoder::H264Encoder(const X264Library& library, x264_t* handle, const ZdnH264Param& param)
    : library_(library), handle_(handle), width_(param.width), height_(param.height) {}

H264Encoder::~H264Encoder() {
    library_.encoderClose(handle_);
    sws_freeContext(yvu9Scaler_);
}

// Starts from the running encoder's own parameters, so that whatever copySettings doesn't cover
// keeps its current value. The stored width and height stay as they were at open.
int H264Encoder::reconfigure(const ZdnH264Param& param) {
    x264_param_t settings;
    library_.encoderParameters(handle_, &settings);
    copySettings(param, settings);
    return library_.encoderReconfig(handle_, &settings);
}

int H264Encoder::headers(std::vector<ZdnH264Nal>& nals) {
    x264_nal_t* units = nullptr;
    int count = 0;
    const int size = library_.encoderHeaders(handle_, &units, &count);
    // A negative size is an error code, so the count and units are not read and the list ends up
    // empty.
    listNals(units, size < 0 ? 0 : count, nals);
    return size;
}

// Doubles the chroma planes in both directions while luma keeps its size. At 352 x 288 the buffer
// takes 101376 luma bytes and two chroma planes of 176 x 144 = 25344, 152064 in all. The scaler
// context is kept and reused from picture to picture.
bool H264Encoder::convertYvu9(const ZdnH264Picture& input) {
    yvu9Scaler_ = sws_getCachedContext(yvu9Scaler_, width_, height_, AV_PIX_FMT_YUV410P, width_, height_,
                                       AV_PIX_FMT_YUV420P, SWS_POINT, nullptr, nullptr, nullptr);
    if (yvu9Scaler_ == nullptr) {
        return false;
    }
    const size_t lumaSize = size_t(width_) * size_t(height_);
    const int chromaWidth = (width_ + 1) / 2;
    const size_t chromaSize = size_t(chromaWidth) * size_t((height_ + 1) / 2);
    i420_.resize(lumaSize + 2 * chromaSize);
    // YVU9 holds V before U.
    const uint8_t* source[4] = {input.plane[0], input.plane[2], input.plane[1], nullptr};
    const int sourceStride[4] = {input.stride[0], input.stride[2], input.stride[1], 0};
    uint8_t* target[4] = {i420_.data(), i420_.data() + lumaSize, i420_.data() + lumaSize + chromaSize,
                          nullptr};
    const int targetStride[4] = {width_, chromaWidth, chromaWidth, 0};
    return sws_scale(yvu9Scaler_, source, sourceStride, 0, height_, target, targetStride) == height_;
}

int H264Encoder::encode(const ZdnH264Picture& input, ZdnH264Picture* output, std::vector<ZdnH264Nal>& nals) {
    x264_picture_t picture;
    library_.pictureInit(&picture);
    picture.i_type = input.type == ZDN_TYPE_IDR ? X264_TYPE_IDR : X264_TYPE_AUTO;
    // Time stamps are a running count, since libx264 wants them to rise; the pts in the caller's
    // record is not used.
    picture.i_pts = nextPts_++;
    switch (input.colourSpace) {
    case ZDN_CSP_I420:
    case ZDN_CSP_YV12:
        // The planes are handed over in the caller's order, and the format tells libx264 whether U
        // or V comes second.
        picture.img.i_csp = input.colourSpace == ZDN_CSP_I420 ? X264_CSP_I420 : X264_CSP_YV12;
        picture.img.i_plane = 3;
        for (int i = 0; i < 3; ++i) {
            picture.img.plane[i] = input.plane[i];
            picture.img.i_stride[i] = input.stride[i];
        }
        break;
    case ZDN_CSP_YUY2:
        picture.img.i_csp = X264_CSP_YUYV;
        picture.img.i_plane = 1;
        picture.img.plane[0] = input.plane[0];
        picture.img.i_stride[0] = input.stride[0];
        break;
    // The plane offsets must match the layout convertYvu9 wrote: Y, then U, then V without gaps.
    case ZDN_CSP_YVU9: {
        if (!convertYvu9(input)) {
            return -1;
        }
        const int chromaWidth = (width_ + 1) / 2;
        const size_t lumaSize = size_t(width_) * size_t(height_);
        picture.img.i_csp = X264_CSP_I420;
        picture.img.i_plane = 3;
        picture.img.plane[0] = i420_.data();
        picture.img.plane[1] = i420_.data() + lumaSize;
        picture.img.plane[2] = i420_.data() + lumaSize + size_t(chromaWidth) * size_t((height_ + 1) / 2);
        picture.img.i_stride[0] = width_;
        picture.img.i_stride[1] = chromaWidth;
        picture.img.i_stride[2] = chromaWidth;
        break;
    }
    default:
        return -1;
    }
    x264_picture_t coded;
    x264_nal_t* units = nullptr;
    int count = 0;
    const int size = library_.encoderEncode(handle_, &units, &count, &picture, &coded);
    listNals(units, size < 0 ? 0 : count, nals);
    // Written only when units came out. The plane pointers are copied from the input, so they
    // still name the caller's source pixels, not a reconstructed picture.
    if (output != nullptr && size > 0) {
        *output = input;
        output->type = coded.b_keyframe ? ZDN_TYPE_IDR : ZDN_TYPE_AUTO;
        output->pts = coded.i_pts;
    }
    return size;
}

} // namespace zdnhe50
