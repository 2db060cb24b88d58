/*
 * Drives an Xvid encoder through the library's single encore entry point, translating the caller's
 * records into Xvid's versioned ones. initialise sets up the library as a whole, create opens an
 * encoder with optional single-pass rate control, and encode codes one frame into the caller's
 * bitstream buffer. YVU9 input is first converted into the i420_ buffer, and the scaler and buffer
 * are reused between frames. Results are Xvid's own codes, negative on failure.
 */
#include "XvidEncoder.h"

#include "XvidLibrary.h"

#include <xvid.h>

extern "C" {
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cstring>

namespace zdnme50 {

namespace {

// Quantizer limits come in threes, one each for I, P and B frames.
constexpr int frameTypes = 3;

// Compares whole values, so a format with a further flag bit set is refused.
bool knownColourSpace(int32_t colourSpace) {
    return colourSpace == ZDN_XVID_CSP_I420 || colourSpace == ZDN_XVID_CSP_YV12 ||
           colourSpace == ZDN_XVID_CSP_YUY2 || colourSpace == ZDN_XVID_CSP_BGR || colourSpace == ZDN_XVID_CSP_YVU9;
}

xvid_enc_create_t createRecord(const ZdnXvidCreate& create) {
    xvid_enc_create_t record;
    // Zeroing first leaves the fields not set below, such as the plugin and zone lists, empty
    // instead of random.
    std::memset(&record, 0, sizeof record);
    // Xvid checks the version in each record to learn its layout and refuses one it doesn't know.
    record.version = XVID_VERSION;
    record.profile = create.profile;
    record.width = create.width;
    record.height = create.height;
    record.num_threads = create.threadCount;
    record.max_bframes = create.maxBFrames;
    record.global = create.globalFlags;
    record.fincr = create.frameRateIncrement;
    record.fbase = create.frameRateBase;
    record.max_key_interval = create.maxKeyInterval;
    record.frame_drop_ratio = create.frameDropRatio;
    record.bquant_ratio = create.bQuantizerRatio;
    record.bquant_offset = create.bQuantizerOffset;
    for (int i = 0; i < frameTypes; ++i) {
        record.min_quant[i] = create.minQuantizer[i];
        record.max_quant[i] = create.maxQuantizer[i];
    }
    return record;
}

} // namespace

// Global set-up belongs to no encoder, so the handle passed is null.
int XvidEncoder::initialise(const ZdnXvidGlobalInit& init) {
    const XvidLibrary* library = XvidLibrary::get();
    if (library == nullptr) {
        return XVID_ERR_FAIL;
    }
    xvid_gbl_init_t record;
    std::memset(&record, 0, sizeof record);
    record.version = XVID_VERSION;
    record.cpu_flags = init.cpuFlags;
    record.debug = init.debug;
    return library->global(nullptr, XVID_GBL_INIT, &record, nullptr);
}

int XvidEncoder::create(const ZdnXvidCreate& create, const ZdnXvidSinglePass* singlePass,
                        std::unique_ptr<XvidEncoder>& encoder) {
    const XvidLibrary* library = XvidLibrary::get();
    if (library == nullptr) {
        return XVID_ERR_FAIL;
    }
    xvid_enc_create_t record = createRecord(create);
    // Declared outside the branch because the create record points to them, and they must still
    // exist when encore reads it.
    xvid_plugin_single_t single;
    xvid_enc_plugin_t plugin;
    if (singlePass != nullptr) {
        std::memset(&single, 0, sizeof single);
        single.version = XVID_VERSION;
        single.bitrate = singlePass->bitRate;
        single.reaction_delay_factor = singlePass->reactionDelayFactor;
        single.averaging_period = singlePass->averagingPeriod;
        single.buffer = singlePass->buffer;
        plugin.func = library->pluginSingle;
        plugin.param = &single;
        // Without single-pass settings the count stays zero and no rate control plugin is
        // attached.
        record.num_plugins = 1;
        record.plugins = &plugin;
    }
    const int result = library->encore(nullptr, XVID_ENC_CREATE, &record, nullptr);
    if (result < 0) {
        return result;
    }
    // Xvid returns the new handle inside the record. The caller's pointer is replaced only on
    // success; a failure above leaves it as it was.
    encoder.reset(new XvidEncoder(*library, record.handle, create.width, create.height));
    return result;
}

XvidEncoder::~XvidEncoder() {
    library_.encore(handle_, XVID_ENC_DESTROY, nullptr, nullptr);
    sws_freeContext(yvu9Scaler_);
}

// Expects one block holding Y, V and U with no gaps between rows, since the frame's strides are
// not passed in. At 176 x 144, luma takes 25344 bytes and each chroma plane 44 x 36 = 1584, so V
// starts at 25344 and U at 26928. The result needs 25344 + 2 x 6336 = 38016 bytes.
bool XvidEncoder::convertYvu9(const uint8_t* picture) {
    yvu9Scaler_ = sws_getCachedContext(yvu9Scaler_, width_, height_, AV_PIX_FMT_YUV410P, width_, height_,
                                       AV_PIX_FMT_YUV420P, SWS_POINT, nullptr, nullptr, nullptr);
    if (yvu9Scaler_ == nullptr || picture == nullptr) {
        return false;
    }
    const size_t lumaSize = size_t(width_) * size_t(height_);
    // Rounded up, so a width that is no multiple of 4 still has its last pixels covered: 178 gives
    // 45.
    const int quarterWidth = (width_ + 3) / 4;
    const size_t quarterSize = size_t(quarterWidth) * size_t((height_ + 3) / 4);
    const int halfWidth = (width_ + 1) / 2;
    const size_t halfSize = size_t(halfWidth) * size_t((height_ + 1) / 2);
    i420_.resize(lumaSize + 2 * halfSize);
    // YVU9 holds V before U.
    const uint8_t* source[4] = {picture, picture + lumaSize + quarterSize, picture + lumaSize, nullptr};
    const int sourceStride[4] = {width_, quarterWidth, quarterWidth, 0};
    uint8_t* target[4] = {i420_.data(), i420_.data() + lumaSize, i420_.data() + lumaSize + halfSize, nullptr};
    const int targetStride[4] = {width_, halfWidth, halfWidth, 0};
    return sws_scale(yvu9Scaler_, source, sourceStride, 0, height_, target, targetStride) == height_;
}

int XvidEncoder::encode(ZdnXvidFrame& frame, ZdnXvidStats* stats) {
    // Refused before anything is written, so outFlags and the statistics keep their old values.
    if (!knownColourSpace(frame.input.colourSpace) || frame.bitstream == nullptr) {
        return XVID_ERR_FORMAT;
    }
    xvid_enc_frame_t record;
    std::memset(&record, 0, sizeof record);
    record.version = XVID_VERSION;
    record.vol_flags = frame.volFlags;
    record.vop_flags = frame.frameFlags;
    record.motion = frame.motionFlags;
    if (frame.input.colourSpace == ZDN_XVID_CSP_YVU9) {
        if (!convertYvu9(static_cast<const uint8_t*>(frame.input.plane[0]))) {
            return XVID_ERR_FORMAT;
        }
        record.input.csp = XVID_CSP_I420;
        // One plane pointer is enough, because this format has the chroma planes follow the luma
        // in the same buffer, as convertYvu9 lays them out.
        record.input.plane[0] = i420_.data();
        record.input.stride[0] = width_;
    } else {
        // Passed on unchanged, so the values accepted by knownColourSpace, apart from YVU9, must
        // equal Xvid's own constants.
        record.input.csp = frame.input.colourSpace;
        std::copy(std::begin(frame.input.plane), std::end(frame.input.plane), record.input.plane);
        std::copy(std::begin(frame.input.stride), std::end(frame.input.stride), record.input.stride);
    }
    record.type = frame.type;
    record.quant = frame.quantizer;
    record.bitstream = frame.bitstream;
    record.length = frame.length;
    xvid_enc_stats_t statistics;
    std::memset(&statistics, 0, sizeof statistics);
    statistics.version = XVID_VERSION;
    const int result = library_.encore(handle_, XVID_ENC_ENCODE, &record, &statistics);
    // Copied whatever the result is; as both records began zeroed, fields Xvid didn't fill read as
    // zero.
    frame.outFlags = record.out_flags;
    if (stats != nullptr) {
        stats->type = statistics.type;
        stats->quantizer = statistics.quant;
        stats->length = statistics.length;
    }
    return result;
}

// Hands a plugin call straight to the library's single-pass rate control. It is independent of any
// encoder object, and the meaning of both parameters depends on the operation.
int XvidEncoder::singlePass(void* handle, int operation, void* param1, void* param2) {
    const XvidLibrary* library = XvidLibrary::get();
    return library == nullptr ? XVID_ERR_FAIL : library->pluginSingle(handle, operation, param1, param2);
}

} // namespace zdnme50
