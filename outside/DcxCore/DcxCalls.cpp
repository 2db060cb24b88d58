/*
 * Checks the caller's records and leads each call to the CoreContext or CoreFrame behind them. The
 * alloc functions pair a public record with its private object through priv; coreOf() finds that
 * object again and rejects a null or wrong kind of record. freeObject() takes both kinds and ends
 * the pair.
 */
#include "DcxCalls.h"

#include "CoreContext.h"
#include "CoreFrame.h"

#include <new>

namespace dcx {
namespace {

CoreContext* coreOf(DcxCodecContext* context) {
    if (!context || !context->priv || context->priv->kind != DcxPrivate::Kind::context) {
        return nullptr;
    }
    return static_cast<CoreContext*>(context->priv);
}

CoreFrame* coreOf(DcxFrame* picture) {
    if (!picture || !picture->priv || picture->priv->kind != DcxPrivate::Kind::frame) {
        return nullptr;
    }
    return static_cast<CoreFrame*>(picture->priv);
}

// Public numbers are mapped, not cast, to libavcodec's: 28 gives AV_CODEC_ID_H264, while 27 gives
// AV_CODEC_ID_NONE and so a null decoder.
AVCodecID libavcodecId(int32_t codecId) {
    switch (codecId) {
    case DCX_CODEC_MPEG4:
        return AV_CODEC_ID_MPEG4;
    case DCX_CODEC_H264:
        return AV_CODEC_ID_H264;
    default:
        return AV_CODEC_ID_NONE;
    }
}

} // namespace

void registerAll() {}

DcxCodec* findDecoder(int32_t codecId) {
    const AVCodecID id = libavcodecId(codecId);
    if (id == AV_CODEC_ID_NONE) {
        return nullptr;
    }
    // DcxCodec is only an opaque name for the AVCodec pointer; open() casts it back to const.
    return reinterpret_cast<DcxCodec*>(const_cast<AVCodec*>(avcodec_find_decoder(id)));
}

DcxCodecContext* allocContext() {
    auto* context = new (std::nothrow) DcxCodecContext{};
    auto* core = new (std::nothrow) CoreContext;
    // Deleting a null pointer does nothing, so one branch covers a failure of either allocation.
    if (!context || !core) {
        delete core;
        delete context;
        return nullptr;
    }
    context->priv = core;
    return context;
}

DcxFrame* allocFrame() {
    auto* picture = new (std::nothrow) DcxFrame{};
    auto* core = new (std::nothrow) CoreFrame;
    if (!picture || !core || !core->allocated()) {
        delete core;
        delete picture;
        return nullptr;
    }
    picture->priv = core;
    return picture;
}

int32_t open(DcxCodecContext* context, DcxCodec* codec, Threading threading) {
    CoreContext* core = coreOf(context);
    if (!core) {
        return DCX_ERROR;
    }
    return core->open(*context, reinterpret_cast<const AVCodec*>(codec), threading == Threading::multi);
}

int32_t decodeVideo(DcxCodecContext* context, DcxFrame* picture, int32_t* gotPicture, const uint8_t* data,
                    int32_t size) {
    if (!gotPicture) {
        return DCX_ERROR;
    }
    *gotPicture = 0;
    CoreContext* core = coreOf(context);
    CoreFrame* frame = coreOf(picture);
    // A null data pointer is accepted with size 0, which asks for the held-back pictures.
    if (!core || !frame || size < 0 || (size > 0 && !data)) {
        return DCX_ERROR;
    }
    return core->decode(*context, *picture, *frame, gotPicture, data, size);
}

int32_t close(DcxCodecContext* context) {
    CoreContext* core = coreOf(context);
    if (!core) {
        return DCX_ERROR;
    }
    core->close();
    return 0;
}

void freeObject(void* object) {
    if (!object) {
        return;
    }
    // priv is the first member of both records, so the object's address is also the address of
    // that pointer. It must still be the one set at allocation.
    DcxPrivate* priv = *static_cast<DcxPrivate**>(object);
    if (priv->kind == DcxPrivate::Kind::context) {
        // DcxPrivate has no virtual destructor, so the cast to the real type is what makes the
        // destructor run and close the decoder.
        delete static_cast<CoreContext*>(priv);
        delete static_cast<DcxCodecContext*>(object);
    } else {
        delete static_cast<CoreFrame*>(priv);
        delete static_cast<DcxFrame*>(object);
    }
}

} // namespace dcx
