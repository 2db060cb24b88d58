/*
 * Runs one decoder core through an object that owns its context, picture record and side-data
 * block. open builds the object and start brings the core up; if a step fails, the half-built
 * session is destroyed and its destructor releases what was obtained. Every decode reuses the same
 * picture record, so a caller must take what it needs from it before the next call.
 */
#include "DcxSession.h"

#include "DecoderPlugin.h"

#include <cstring>
#include <new>

namespace {
// The side-data word handed to the caller sits at bytes 20 to 23 of the block.
constexpr size_t sideInfoOffset = 20;
} // namespace

DcxSession::DcxSession(const DcxFunctions& core) : core_(core) {}

DcxSession::~DcxSession() {
    // start can fail before the core has opened the context, hence the flag. The side-data block
    // is a member and so outlives this body, in which the context that points to it is released.
    if (opened_) {
        core_.close(context_);
    }
    core_.free(context_);
    core_.free(picture_);
}

std::unique_ptr<DcxSession> DcxSession::open(const DcxFunctions& core, const DcxSessionSettings& settings,
                                             int32_t& status) {
    std::unique_ptr<DcxSession> session(new (std::nothrow) DcxSession(core));
    status = session ? session->start(settings) : DECODER_STATUS_FAILURE;
    if (status != DECODER_STATUS_OK) {
        session.reset();
    }
    return session;
}

int32_t DcxSession::start(const DcxSessionSettings& settings) {
    core_.registerAll();
    DcxCodec* codec = core_.findDecoder(settings.codecId);
    if (!codec) {
        return DECODER_STATUS_CODEC_MISSING;
    }
    context_ = core_.allocContext();
    picture_ = core_.allocFrame();
    if (!context_ || !picture_) {
        return DECODER_STATUS_FAILURE;
    }
    if (settings.allocateSideData) {
        sideData_.reset(new (std::nothrow) uint8_t[DCX_SIDE_DATA_SIZE]());
        if (!sideData_) {
            return DECODER_STATUS_FAILURE;
        }
    }
    // Comes after the side-data allocation, whose pointer it stores, and before the core's open,
    // which then receives a fully set context.
    configure(settings);
    if (core_.open(context_, codec) < 0) {
        return DECODER_STATUS_FAILURE;
    }
    opened_ = true;
    return DECODER_STATUS_OK;
}

void DcxSession::configure(const DcxSessionSettings& settings) {
    context_->flags = settings.flags;
    context_->threadCount = settings.threadCount;
    // key0 alone decides the mode: key1 without key0 still gives DCX_KEY_MODE_NONE.
    context_->keyMode = settings.key0 ? DCX_KEY_MODE_KEYED : DCX_KEY_MODE_NONE;
    context_->key1 = settings.key1;
    context_->key0 = settings.key0;
    context_->sideData = sideData_.get();
    context_->sideDataParam = settings.sideDataParam;
    context_->sideDataEnabled = settings.sideDataEnabled;
}

int32_t DcxSession::decode(const uint8_t* data, int32_t length, int32_t& gotPicture) {
    // Cleared first so that the caller reads 0 if the core returns without setting it.
    gotPicture = 0;
    return core_.decodeVideo(context_, picture_, &gotPicture, data, length);
}

void DcxSession::copySideInfo(int32_t& sideInfo) const {
    if (sideData_) {
        std::memcpy(&sideInfo, sideData_.get() + sideInfoOffset, sizeof sideInfo);
    }
}

int32_t DcxSession::keyStatus() const {
    // A stream key of 0 passes even when key0 is set. Stream key 7 is missing against key0 0, a
    // match against 7 and a mismatch against 9.
    if (context_->streamKey == 0) {
        return DECODER_STATUS_OK;
    }
    if (context_->key0 == 0) {
        return DECODER_STATUS_KEY_MISSING;
    }
    return context_->streamKey == context_->key0 ? DECODER_STATUS_KEY_MATCH : DECODER_STATUS_KEY_MISMATCH;
}
