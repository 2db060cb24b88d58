/*
 * Maps the names and FourCCs that callers pass to those of the real codecs, adding the mode bits
 * an alias implies. Names must match exactly, while several FourCCs match by their bits; anything
 * unknown passes through with no added mode.
 */
#include "CodecLookup.h"

#include "FourCC.h"

#include <cstring>

namespace Pux {

namespace {

// Every bit of `bits` is set in `value`.
constexpr bool holdsBits(uint32_t value, uint32_t bits) {
    return (value & bits) == bits;
}

} // namespace

NamedTarget resolveCodecName(const char* name) {
    if (std::strcmp(name, "RE4ZEDE") == 0) {
        return {"XviD", PUX_MODE_KEYED};
    }
    if (std::strcmp(name, "264DADE") == 0) {
        return {"H264", PUX_MODE_KEYED};
    }
    return {name, 0};
}

FourCCTarget resolveCodecFourCC(uint32_t fourCCGiven) {
    FourCCTarget target{fourCCGiven, 0};
    if (holdsBits(fourCCGiven, fourCC("MP4S"))) {
        target = {fourCC("XVID"), PUX_MODE_KEYED};
    } else if (holdsBits(fourCCGiven, fourCC("264S"))) {
        target = {fourCC("H264"), PUX_MODE_KEYED};
    }
    // A second test of the original FourCC, not an else, so both modes can add up. MP4W ends in
    // 0x57, which holds the bits of S (0x53) and U (0x55), and so becomes XVID with both.
    if (holdsBits(fourCCGiven, fourCC("MP4U"))) {
        target = {fourCC("XVID"), target.addedMode | PUX_MODE_EXTENDED_HEADER};
    } else if (holdsBits(fourCCGiven, fourCC("264U"))) {
        target = {fourCC("H264"), target.addedMode | PUX_MODE_EXTENDED_HEADER};
    } else if (holdsBits(fourCCGiven, fourCC("JPGU"))) {
        target = {fourCC("IJPG"), target.addedMode | PUX_MODE_EXTENDED_HEADER | PUX_MODE_BOTTOM_UP};
    } else if (fourCCGiven == fourCC("IZWW")) {
        target = {fourCC("IJPG"), target.addedMode | PUX_MODE_EXTENDED_HEADER};
    } else if (fourCCGiven == fourCC("]XWW")) {
        target = {fourCC("MXPG"), target.addedMode | PUX_MODE_EXTENDED_HEADER};
    }
    return target;
}

} // namespace Pux
