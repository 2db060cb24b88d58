// The entropy decoder's coefficients against libjpeg's jpeg_read_coefficients, block by block.
#include <functional>
#include <gtest/gtest.h>
#include <string>

#include "JpegDecoder.h"
#include "JpegFixtures.h"

using namespace QuorTest;

namespace {

// The table holds a call rather than the bytes, so the encoding runs inside the test and not while
// the static array is being built.
struct CoefficientCase {
    std::string name;
    std::function<Bytes()> make;
};

// Odd sizes, so that edge MCUs hold padding blocks.
JpegRecipe recipe(int lumaH, int lumaV) {
    // With 2x2 luma sampling an MCU covers 16x16 pixels, so 203x141 takes 13x9 MCUs whose 208x144
    // area reaches past the right and bottom edges.
    JpegRecipe r;
    r.width = 203;
    r.height = 141;
    r.lumaH = lumaH;
    r.lumaV = lumaV;
    return r;
}

// The recipe is taken by value, so a change made for one case cannot leak into another.
Bytes encodeWith(JpegRecipe r, const std::function<void(JpegRecipe&)>& change) {
    change(r);
    return encodeJpeg(r);
}

// The two arguments of recipe() are the luma sampling factors, horizontal then vertical: 2,1 gives
// 4:2:2 and 1,2 gives 4:4:0. The other settings are varied one or two at a time on top of that.
const CoefficientCase kCases[] = {
    {"Baseline420", [] { return encodeJpeg(recipe(2, 2)); }},
    {"Baseline422", [] { return encodeJpeg(recipe(2, 1)); }},
    {"Baseline444", [] { return encodeJpeg(recipe(1, 1)); }},
    {"Baseline440", [] { return encodeJpeg(recipe(1, 2)); }},
    {"Greyscale", [] { return encodeWith(recipe(1, 1), [](JpegRecipe& r) { r.components = 1; }); }},
    {"RestartEveryMcu", [] { return encodeWith(recipe(2, 2), [](JpegRecipe& r) { r.restartInterval = 1; }); }},
    {"RestartEveryFiveMcus", [] { return encodeWith(recipe(2, 1), [](JpegRecipe& r) { r.restartInterval = 5; }); }},
    {"Progressive420", [] { return encodeWith(recipe(2, 2), [](JpegRecipe& r) { r.progressive = true; }); }},
    {"Progressive444WithRestarts", [] {
         // A restart interval counts the MCUs of the current scan. In a progressive AC scan, which
         // has a single component, an MCU is one block, so 3 there means three blocks.
         return encodeWith(recipe(1, 1), [](JpegRecipe& r) {
             r.progressive = true;
             r.restartInterval = 3;
         });
     }},
    {"ProgressiveGreyscale", [] {
         return encodeWith(recipe(1, 1), [](JpegRecipe& r) {
             r.progressive = true;
             r.components = 1;
         });
     }},
    {"OneScanPerComponent420", [] { return encodeWith(recipe(2, 2), [](JpegRecipe& r) { r.oneScanPerComponent = true; }); }},
    {"OneScanPerComponent444", [] { return encodeWith(recipe(1, 1), [](JpegRecipe& r) { r.oneScanPerComponent = true; }); }},
    {"HighQuality", [] { return encodeWith(recipe(2, 2), [](JpegRecipe& r) { r.quality = 100; }); }},
};

// GoogleTest finds this by argument lookup; without it a failing parameter would be printed as raw
// bytes.
void PrintTo(const CoefficientCase& testCase, std::ostream* out) { *out << testCase.name; }

class JpegCoefficients : public testing::TestWithParam<CoefficientCase> {};

// Compares the blocks that hold picture samples; reports the first difference only.
void expectSameBlocks(const ComponentCoefficients& expected, int component, int blockRow,
                      const Quor::CoefficientPlane& plane, int planeRow, int& differences) {
    // blockRow is the row in the picture and planeRow the row where the decoder keeps it. The
    // width comes from libjpeg's side, so blocks that the plane holds further right are not
    // compared.
    for (int column = 0; column < expected.blocksPerRow; ++column) {
        const int16_t* ours = plane.block(column, planeRow);
        const int16_t* theirs = expected.block(column, blockRow);
        for (int i = 0; i < 64; ++i) {
            // The counter goes up only when the values differ, because && stops at the first false
            // operand. Swapping the operands would count equal values too and lose the first
            // report.
            if (ours[i] != theirs[i] && differences++ == 0) {
                ADD_FAILURE() << "component " << component << " block (" << column << ", " << blockRow << ") value "
                              << i << ": " << ours[i] << " != " << theirs[i];
            }
        }
    }
}

// Decodes jpeg and compares with libjpeg's coefficients of reference (the same picture, as libjpeg takes it).
void expectCoefficientsOf(const Bytes& jpeg, const Bytes& reference) {
    const std::vector<ComponentCoefficients> expected = referenceCoefficients(reference);
    Quor::JpegDecoder decoder;
    ASSERT_EQ(decoder.begin(jpeg.data(), jpeg.size(), false), 0) << decoder.error();
    // The loops below index expected by the decoder's component number, so a differing count has
    // to end the comparison here.
    ASSERT_EQ(decoder.componentCount(), static_cast<int>(expected.size()));
    int differences = 0;
    // A buffered decoder has the whole picture in its planes after begin(), so plane rows equal
    // picture rows. Otherwise a plane holds one MCU row, which must be compared before the next
    // decodeCoefficientRow() call.
    if (decoder.buffered()) {
        for (int c = 0; c < decoder.componentCount(); ++c) {
            for (int row = 0; row < expected[c].blocksPerColumn; ++row) {
                expectSameBlocks(expected[c], c, row, decoder.plane(c), row, differences);
            }
        }
    } else {
        // A nonzero return ends the loop whether the picture is finished or decoding failed; the
        // error() check at the end is there for the second case.
        for (int mcuRow = 0; decoder.decodeCoefficientRow() == 0; ++mcuRow) {
            for (int c = 0; c < decoder.componentCount(); ++c) {
                const int v = decoder.frame().components[c].v;
                // With v = 2, MCU row 3 fills picture block rows 6 and 7 from plane rows 0 and 1.
                // The second condition leaves out rows below libjpeg's last one, which have no
                // expected values.
                for (int by = 0; by < v && mcuRow * v + by < expected[c].blocksPerColumn; ++by) {
                    expectSameBlocks(expected[c], c, mcuRow * v + by, decoder.plane(c), by, differences);
                }
            }
        }
    }
    EXPECT_EQ(differences, 0);
    EXPECT_EQ(decoder.error(), 0);
}

} // namespace

TEST_P(JpegCoefficients, EqualLibjpegCoefficients) {
    // Both decoders read the same bytes, so the loss in encoding has no effect on the comparison.
    const Bytes jpeg = GetParam().make();
    expectCoefficientsOf(jpeg, jpeg);
}

INSTANTIATE_TEST_SUITE_P(Pictures, JpegCoefficients, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<CoefficientCase>& info) { return info.param.name; });

// Motion-JPEG cameras send no DHT; the standard tables stand in for it.
TEST(JpegCoefficientsMotionJpeg, FrameWithoutHuffmanTablesUsesTheStandardOnes) {
    const Bytes frame = readFile(MJPEG_FRAME_PATH);
    // The frame must carry Huffman tables to begin with, or removing them would change nothing and
    // the test would prove nothing.
    ASSERT_NE(findMarker(frame, 0xC4), kNotFound) << "ffmpeg frame missing";
    const Bytes stripped = withoutHuffmanTables(frame);
    ASSERT_EQ(findMarker(stripped, 0xC4), kNotFound);

    // libjpeg reads the frame with its own tables and the decoder the one without, so equal
    // coefficients show that the substituted tables decode it alike.
    expectCoefficientsOf(stripped, frame);
}
