/*
 * Decodes the entropy-coded data of a scan into coefficient blocks. startScan fixes the scan's
 * settings, then decodeMcuRow picks one instance of decodeRowAs, which walks the MCUs of a row and
 * hands their blocks to the decoder for that coding. Bit position, predictors, end-of-band run and
 * restart countdown carry over from call to call, so rows must be decoded in stream order. Corrupt
 * data leaves through failJpeg, with the current block possibly half written.
 */
#include "JpegEntropyDecoder.h"

#include <cstring>
#include <emmintrin.h>

#include "JpegConstants.h"
#include "JpegMarkers.h"

namespace Quor {

namespace {

// How far a restart marker may lie beyond the end of the interval's data.
constexpr size_t kRestartSearchBytes = 1536;

} // namespace

// Scan and layout are copied, while the Huffman tables stay a reference into the table set, so the
// tables must not be redefined until the scan's rows are decoded.
void JpegEntropyDecoder::startScan(const JpegScan& scan, const ScanLayout& layout, ScanCoding coding,
                                   int restartInterval) {
    scan_ = scan;
    layout_ = layout;
    coding_ = coding;
    restartInterval_ = restartInterval;
    nextRestart_ = 0;
    startInterval();
    // Drops bits left from an earlier scan. The byte position must already be at the first
    // entropy-coded byte.
    input_.restartBits();
}

// Each restart interval starts with fresh predictors and no pending end-of-band run.
void JpegEntropyDecoder::startInterval() {
    std::memset(predictors_, 0, sizeof predictors_);
    endOfBandRun_ = 0;
    restartsLeft_ = restartInterval_;
}

// The coding is chosen once per row, so the block loop has no run-time test of it.
void JpegEntropyDecoder::decodeMcuRow(CoefficientPlane* planes, int mcuRow, bool planesHoldOneRow) {
    switch (coding_) {
    case ScanCoding::Sequential:
        return decodeRowAs<ScanCoding::Sequential>(planes, mcuRow, planesHoldOneRow);
    case ScanCoding::SequentialDcOnly:
        return decodeRowAs<ScanCoding::SequentialDcOnly>(planes, mcuRow, planesHoldOneRow);
    case ScanCoding::DcFirst:
        return decodeRowAs<ScanCoding::DcFirst>(planes, mcuRow, planesHoldOneRow);
    case ScanCoding::DcRefine:
        return decodeRowAs<ScanCoding::DcRefine>(planes, mcuRow, planesHoldOneRow);
    case ScanCoding::AcFirst:
        return decodeRowAs<ScanCoding::AcFirst>(planes, mcuRow, planesHoldOneRow);
    case ScanCoding::AcRefine:
        return decodeRowAs<ScanCoding::AcRefine>(planes, mcuRow, planesHoldOneRow);
    }
}

template <ScanCoding Coding>
void JpegEntropyDecoder::decodeRowAs(CoefficientPlane* planes, int mcuRow, bool planesHoldOneRow) {
    for (int mcu = 0; mcu < layout_.mcusPerRow; ++mcu) {
        if (restartInterval_) {
            // The restart is taken before an MCU, not after the last one of an interval, so no
            // marker is sought behind the scan's final MCU. With an interval of 4, MCUs 0 to 3
            // count down to 0 and MCU 4 triggers the restart. The countdown runs on across rows.
            if (restartsLeft_ == 0) {
                processRestart();
            }
            --restartsLeft_;
        }
        for (int b = 0; b < layout_.blockCount; ++b) {
            const ScanLayout::Block& place = layout_.blocks[b];
            CoefficientPlane& plane = planes[place.component];
            // With stepY 2, MCU row 3 and dy 1 this is block row 7 of a whole-picture plane, but
            // row 1 of a plane holding one MCU row.
            const int row = (planesHoldOneRow ? 0 : mcuRow * place.stepY) + place.dy;
            const size_t index = plane.index(mcu * place.stepX + place.dx, row);
            int16_t* block = plane.coefficients.data() + index * plane.blockSize;
            const HuffmanTable& dc = tables_.huffman[scan_.dcTable[place.scanIndex]];
            const HuffmanTable& ac = tables_.huffman[scan_.acTable[place.scanIndex]];
            // Predictors go by frame component, whereas the tables above go by position in the
            // scan.
            int32_t& predictor = predictors_[place.component];
            if constexpr (Coding == ScanCoding::Sequential) {
                decodeSequential(block, plane.highest[index], dc, ac, predictor);
            } else if constexpr (Coding == ScanCoding::SequentialDcOnly) {
                decodeSequentialDcOnly(block, dc, ac, predictor);
            } else if constexpr (Coding == ScanCoding::DcFirst) {
                decodeDcFirst(block, dc, predictor);
            } else if constexpr (Coding == ScanCoding::DcRefine) {
                decodeDcRefine(block);
            } else if constexpr (Coding == ScanCoding::AcFirst) {
                decodeAcFirst(block, ac);
            } else {
                decodeAcRefine(block, ac);
            }
        }
    }
}

// Restart markers must come in cyclic order; a wrong number, or -1 for none found in time, fails
// the picture. findRestartMarker also empties the bit window, so the end of the data has to be
// declared again through holdAtEnd.
void JpegEntropyDecoder::processRestart() {
    const int marker = input_.findRestartMarker(kRestartSearchBytes);
    if (marker == kMarkerEoi) {
        // The data ended: the remaining MCUs read as filler, as after a cut-off picture.
        input_.holdAtEnd();
    } else if (marker != kMarkerRst0 + nextRestart_) {
        failJpeg(kJpegBadRestartMarker);
    }
    startInterval();
    // Wraps from 7 to 0.
    nextRestart_ = (nextRestart_ + 1) & 7;
}

namespace {

// Differences in corrupt data can add up beyond the int32_t range, where signed overflow would be
// undefined; unsigned addition wraps.
int32_t addWrapping(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

// Eight plain stores; a block is too small for the start-up cost of a string instruction.
inline void clearBlock(int16_t* block) {
    const __m128i zero = _mm_setzero_si128();
    for (int i = 0; i < 64; i += 8) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(block + i), zero);
    }
}

// One fill is enough for a code of up to 16 bits and its value bits. Size 0 has no value bits and
// must bypass extendValue, which would shift by -1. With size 3, bits 101 give 5 and bits 010 give
// 2 - 8 + 1 = -5.
inline int32_t decodeDifference(JpegInput& input, const HuffmanTable& dc) {
    input.fill();
    const int size = input.decodeSymbol(dc);
    return size ? extendValue(input.getBits(size), size) : 0;
}

} // namespace

void JpegEntropyDecoder::decodeSequential(int16_t* block, uint8_t& highest, const HuffmanTable& dc,
                                          const HuffmanTable& ac, int32_t& predictor) {
    // highest is the zigzag index of the last AC value stored by the previous decode into this
    // block. At 0 the AC part is still zero and clearing can be skipped, which requires new planes
    // to start zeroed.
    if (highest > 0) {
        clearBlock(block);
    }
    predictor = addWrapping(predictor, decodeDifference(input_, dc));
    block[0] = static_cast<int16_t>(predictor);
    int last = 0;
    for (int k = 1; k < 64; ++k) {
        input_.fill();
        // Most coefficients are short codes with few value bits: one look-up gives run and value.
        const int16_t fast = ac.fastAc(input_.peekBits(HuffmanTable::kLookaheadBits));
        if (fast) {
            // The low four bits hold the length of code and value together, the next four the zero
            // run, the high byte the signed value. 0x0526 drops 6 bits, skips 2 zeros and stores
            // 5. Zero means the look-up has no such entry.
            input_.dropBits(fast & 15);
            k += (fast >> 4) & 15;
            // A run can carry k past the block, so it is checked before it indexes the zigzag
            // table.
            if (k > 63) {
                failJpeg(kJpegCorruptData);
            }
            block[kZigzagToNatural[k]] = static_cast<int16_t>(fast >> 8);
            last = k;
            continue;
        }
        const int symbol = input_.decodeSymbol(ac);
        const int run = symbol >> 4;
        const int size = symbol & 15;
        if (size) {
            k += run;
            if (k > 63) {
                failJpeg(kJpegCorruptData);
            }
            block[kZigzagToNatural[k]] = static_cast<int16_t>(extendValue(input_.getBits(size), size));
            last = k;
        } else if (run == 15) {
            // Stands for 16 zeros: 15 are skipped here and one by the loop's own increment.
            k += 15;
            if (k > 63) {
                failJpeg(kJpegCorruptData);
            }
        } else {
            // Run 0 is the end of the block; runs 1 to 14 with size 0 end it too.
            break;
        }
    }
    highest = static_cast<uint8_t>(last);
}

// Touches just block[0], so a block may be a single coefficient. The AC codes are walked with the
// same run limits as in decodeSequential.
void JpegEntropyDecoder::decodeSequentialDcOnly(int16_t* block, const HuffmanTable& dc, const HuffmanTable& ac,
                                                int32_t& predictor) {
    predictor = addWrapping(predictor, decodeDifference(input_, dc));
    block[0] = static_cast<int16_t>(predictor);
    for (int k = 1; k < 64; ++k) {
        input_.fill();
        const int symbol = input_.decodeSymbol(ac);
        const int run = symbol >> 4;
        const int size = symbol & 15;
        if (size) {
            k += run;
            if (k > 63) {
                failJpeg(kJpegCorruptData);
            }
            // The value is not needed, but its bits must go or the next code would start in the
            // wrong place.
            input_.dropBits(size);
        } else if (run == 15) {
            k += 15;
            if (k > 63) {
                failJpeg(kJpegCorruptData);
            }
        } else {
            break;
        }
    }
}

void JpegEntropyDecoder::decodeDcFirst(int16_t* block, const HuffmanTable& dc, int32_t& predictor) {
    predictor = addWrapping(predictor, decodeDifference(input_, dc));
    // The predictor stays unshifted because later differences are in that scale. With approxLow 1,
    // a predictor of -3 is stored as -6. The unsigned shift avoids shifting a negative number.
    block[0] = static_cast<int16_t>(static_cast<uint32_t>(predictor) << scan_.approxLow);
}

// Takes one raw bit, without a Huffman code. Setting it in two's complement suits negative values
// as well: with approxLow 0, -6 becomes -5.
void JpegEntropyDecoder::decodeDcRefine(int16_t* block) {
    if (input_.readBits(1)) {
        block[0] = static_cast<int16_t>(static_cast<uint16_t>(block[0]) | (1u << scan_.approxLow));
    }
}

void JpegEntropyDecoder::decodeAcFirst(int16_t* block, const HuffmanTable& ac) {
    // The block lies in a run begun by an earlier one: it has no bits of its own and stays as it
    // is.
    if (endOfBandRun_ > 0) {
        --endOfBandRun_;
        return;
    }
    for (int k = scan_.spectralStart; k <= scan_.spectralEnd; ++k) {
        input_.fill();
        const int symbol = input_.decodeSymbol(ac);
        const int run = symbol >> 4;
        const int size = symbol & 15;
        if (size) {
            k += run;
            if (k > 63) {
                failJpeg(kJpegCorruptData);
            }
            const int32_t value = extendValue(input_.getBits(size), size);
            block[kZigzagToNatural[k]] = static_cast<int16_t>(static_cast<uint32_t>(value) << scan_.approxLow);
        } else if (run == 15) {
            k += 15;
            if (k > 63) {
                failJpeg(kJpegCorruptData);
            }
        } else {
            // The run counts this block, hence the -1. Run 3 with extra bits 101 means 8 + 5 = 13
            // blocks, leaving 12 to skip.
            endOfBandRun_ = (1u << run) - 1;
            if (run) {
                endOfBandRun_ += input_.readBits(run);
            }
            break;
        }
    }
}

// The correction bit must be read first, even if the coefficient then stays unchanged, to keep the
// stream in step. The step goes away from zero: with approxLow 0, 6 becomes 7 and -6 becomes -7. A
// bit already set is not added twice.
void JpegEntropyDecoder::refine(int16_t& coefficient) {
    const int bit = 1 << scan_.approxLow;
    if (input_.readBits(1) && (coefficient & bit) == 0) {
        coefficient = static_cast<int16_t>(coefficient >= 0 ? coefficient + bit : coefficient - bit);
    }
}

void JpegEntropyDecoder::decodeAcRefine(int16_t* block, const HuffmanTable& ac) {
    const int end = scan_.spectralEnd;
    int k = scan_.spectralStart;
    if (endOfBandRun_ == 0) {
        for (; k <= end; ++k) {
            input_.fill();
            const int symbol = input_.decodeSymbol(ac);
            int run = symbol >> 4;
            const int size = symbol & 15;
            int value = 0;
            if (size) {
                // A coefficient that becomes nonzero in a refinement pass has magnitude one at
                // this bit position, so another size is corrupt.
                if (size != 1) {
                    failJpeg(kJpegCorruptData);
                }
                // The sign comes before the correction bits of the coefficients passed below, so
                // it must be read here.
                value = input_.getBits(1) ? (1 << scan_.approxLow) : -(1 << scan_.approxLow);
            } else if (run != 15) {
                // Unlike in decodeAcFirst this block stays in the count, since its remaining
                // nonzero coefficients still have correction bits to read below.
                endOfBandRun_ = 1u << run;
                if (run) {
                    endOfBandRun_ += input_.readBits(run);
                }
                break;
            }
            // Pass run zero-valued positions, refining the nonzero ones on the way.
            for (; k <= end; ++k) {
                int16_t& coefficient = block[kZigzagToNatural[k]];
                // Stops at zero position number run + 1: run 2 passes two zeros and halts on the
                // third. For a 16-zero symbol it halts on the sixteenth, which the outer loop then
                // steps over.
                if (coefficient != 0) {
                    refine(coefficient);
                } else if (--run < 0) {
                    break;
                }
            }
            if (value) {
                if (k > 63) {
                    failJpeg(kJpegCorruptData);
                }
                block[kZigzagToNatural[k]] = static_cast<int16_t>(value);
            }
        }
    }
    // Serves both a run carried in, where k is still at the band's start, and one just begun,
    // where k is where the symbols stopped.
    if (endOfBandRun_ > 0) {
        for (; k <= end; ++k) {
            int16_t& coefficient = block[kZigzagToNatural[k]];
            if (coefficient != 0) {
                refine(coefficient);
            }
        }
        --endOfBandRun_;
    }
}

} // namespace Quor
