/*
 * Supplies the defaults a codec may keep: start and end calls succeed without doing anything,
 * while downscaling reports PUX_FAILURE.
 */
#include "PuxCodecBase.h"

namespace Pux {

int PuxCodecBase::setDownscaleStatus(CodecInstance&, int32_t) {
    return PUX_FAILURE;
}

int PuxCodecBase::encodeStart(CodecInstance&) {
    return PUX_OK;
}

int PuxCodecBase::encodeEnd(CodecInstance&) {
    return PUX_OK;
}

int PuxCodecBase::decodeStart(CodecInstance&) {
    return PUX_OK;
}

int PuxCodecBase::decodeEnd(CodecInstance&) {
    return PUX_OK;
}

} // namespace Pux
