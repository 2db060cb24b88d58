// The decoder's negative status codes, each from a picture that has exactly that fault.
#include <functional>
#include <gtest/gtest.h>
#include <string>

#include "JpegFixtures.h"
#include "PluginInstance.h"

using namespace QuorTest;

namespace {

// Tells whether the plug-in hands back a picture pointer. It is separate from the status because
// some faults inside the scan data give a negative status and a picture as well.
enum class Picture { None, Returned };

struct ErrorCase {
    std::string name;
    std::function<Bytes()> make;
    int status;
    Picture picture;
};

void PrintTo(const ErrorCase& testCase, std::ostream* out) { *out << testCase.name; }

// A component entry of the frame header: id 1, sampling 1x1, quantisation table 0.
const Bytes kGreyComponent{1, 0x11, 0};
// A component entry of the scan header: id 1, then DC table 0 in the high four bits and AC table 0
// in the low four.
const Bytes kGreyScanComponent{1, 0x00};
const Bytes kDcOnlyData{0xB1, 0x5F};

// The hand-made 8x8 picture with one segment replaced.
Bytes handMade(const Bytes& tables, const Bytes& frame, const Bytes& scan, const Bytes& data = kDcOnlyData) {
    // The segments are joined in file order, so a decoder reading forward meets a fault in the
    // tables before it sees the frame or scan header. That lets one case reuse sound later
    // segments.
    return concat({soi(), tables, frame, scan, data, eoi()});
}

Bytes greyFrame(int width = 8, int height = 8) { return sof(0xC0, width, height, {kGreyComponent}); }

// Sampling, quality and component count stay at the recipe's defaults; a caller can choose the
// restart interval.
Bytes smallColour(int restartInterval = 0) {
    JpegRecipe recipe;
    recipe.width = 48;
    recipe.height = 32;
    recipe.restartInterval = restartInterval;
    return encodeJpeg(recipe);
}

// Rewrites the size in the header and leaves the scan data as encoded, so the header no longer
// describes the picture that follows.
Bytes withFrameSize(Bytes jpeg, int width, int height) {
    const size_t frame = findMarker(jpeg, 0xC0);
    // Counted from the marker's FF byte: two marker bytes, two length bytes, one precision byte,
    // then height and width, high byte first. A width of 8193 is 0x2001 and is stored as 20 01.
    jpeg[frame + 5] = static_cast<uint8_t>(height >> 8);
    jpeg[frame + 6] = static_cast<uint8_t>(height);
    jpeg[frame + 7] = static_cast<uint8_t>(width >> 8);
    jpeg[frame + 8] = static_cast<uint8_t>(width);
    return jpeg;
}

Bytes smallColourAfterSoi() {
    // SOI is two bytes long, so the copy starts at the marker that followed it.
    const Bytes jpeg = smallColour();
    return Bytes(jpeg.begin() + 2, jpeg.end());
}

Bytes withGarbageBefore(size_t count) {
    Bytes garbage(count);
    for (size_t i = 0; i < count; ++i) {
        // Each byte is 7 more than the one before, modulo 256. FF first appears at i = 146 and is
        // followed by 06, so no false SOI arises before the real one.
        garbage[i] = static_cast<uint8_t>(i * 7 + 1);  // never FF D8
    }
    return concat({garbage, smallColour()});
}

Bytes greyscaleOfWidth(int width) {
    JpegRecipe recipe;
    recipe.width = width;
    // Eight rows are a single row of blocks, which keeps even the 8192-pixel picture small.
    recipe.height = 8;
    recipe.components = 1;
    return encodeJpeg(recipe);
}

// Each AC code 0 is a zero run of 16 (ZRL): the fourth one passes position 63.
Bytes runPastTheBlock() {
    // One code of one bit: 0 stands for DC category 0, which has no extra bits.
    const Bytes dcTable = dht(0, 0, {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {0x00});
    // One code of one bit and one of two bits: 0 stands for F0, the zero run, and 10 for 00, the
    // end of the block.
    const Bytes acTable = dht(1, 0, {1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {0xF0, 0x00});
    // 0x07 is 00000111 in bits. The first 0 is the DC code and the next four are zero runs, which
    // move the position from 1 to 17, 33, 49 and then 65.
    return handMade(concat({dqt(0, 1, 1), dcTable, acTable}), greyFrame(), sos({kGreyScanComponent}), {0x07});
}

Bytes wrongRestartNumber() {
    Bytes jpeg = smallColour(1);
    // Restart numbers begin at D0, so with an interval of one MCU this finds the marker after the
    // first MCU. Changing its number to 3 leaves the entropy-coded data around it as it was.
    const size_t restart = findMarker(jpeg, 0xD0);
    jpeg[restart + 1] = 0xD3;
    return jpeg;
}

// The low four bits of approximation are the bit position of this scan and the high four that of
// the scan before, 0 for a first scan. A refinement must go down by exactly one, so 0x20, from 2
// to 0, leaves a bit out. A scan starting at 0 is a DC scan and must also end at 0.
Bytes progressiveScan(int start, int end, int approximation) {
    const Bytes frame = sof(0xC2, 8, 8, {kGreyComponent});
    return handMade(dqt(0, 1, 1), frame, sos({kGreyScanComponent}, start, end, approximation));
}

// Cases with status 0 mark the accepted side of a limit: 511 bytes of garbage against 600, width
// 8192 against 8193. Others go just past what a field can mean: code counts 200 + 56 make 256,
// three codes of one bit exceed the two that exist, and table number 4 follows 0 to 3.
// FrameLengthMismatch raises the length by one and also appends a byte, so the next marker still
// stands where the length says and the component count alone disagrees.
const ErrorCase kErrorCases[] = {
    {"GarbageOf40BytesBeforeSoiDecodes", [] { return withGarbageBefore(40); }, 0, Picture::Returned},
    {"GarbageOf511BytesBeforeSoiDecodes", [] { return withGarbageBefore(511); }, 0, Picture::Returned},
    {"GarbageOf600BytesBeforeSoi", [] { return withGarbageBefore(600); }, -217, Picture::None},
    {"NoSoi", smallColourAfterSoi, -217, Picture::None},
    {"SoiNotFollowedByMarker", [] { return concat({soi(), {0x00}, smallColourAfterSoi()}); }, -217, Picture::None},
    {"Width8192Decodes", [] { return greyscaleOfWidth(8192); }, 0, Picture::Returned},
    {"Width8193", [] { return withFrameSize(greyscaleOfWidth(8192), 8193, 8); }, -207, Picture::None},
    {"Width0", [] { return withFrameSize(smallColour(), 0, 32); }, -207, Picture::None},
    {"Height0", [] { return withFrameSize(smallColour(), 48, 0); }, -206, Picture::None},
    {"Sof9", [] { Bytes j = smallColour(); j[findMarker(j, 0xC0) + 1] = 0xC9; return j; }, -215, Picture::None},
    {"Dac", [] { return handMade(concat({dqt(0, 1, 1), segment(0xCC, {0, 0})}), greyFrame(), sos({kGreyScanComponent})); }, -215, Picture::None},
    {"Sof3Lossless", [] { Bytes j = smallColour(); j[findMarker(j, 0xC0) + 1] = 0xC3; return j; }, -218, Picture::None},
    {"EoiBeforeFrame", [] { return concat({soi(), eoi()}); }, -218, Picture::None},
    {"WrongRestartNumber", wrongRestartNumber, -228, Picture::Returned},
    {"RunPastPosition63", runPastTheBlock, -227, Picture::Returned},
    {"RestartSegmentOfLength5", [] { return handMade(concat({dqt(0, 1, 1), {0xFF, 0xDD, 0, 5, 0, 1, 0}}), greyFrame(), sos({kGreyScanComponent})); }, -211, Picture::None},
    {"HuffmanCountsAbove255", [] { return handMade(concat({dqt(0, 1, 1), dht(0, 0, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 200, 56}, Bytes(256))}), greyFrame(), sos({kGreyScanComponent})); }, -200, Picture::None},
    {"HuffmanCodesOverflow", [] { return handMade(concat({dqt(0, 1, 1), dht(0, 0, {3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {0, 1, 2})}), greyFrame(), sos({kGreyScanComponent})); }, -200, Picture::None},
    {"HuffmanSlot8", [] { return handMade(concat({dqt(0, 1, 1), dht(1, 4, {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {0})}), greyFrame(), sos({kGreyScanComponent})); }, -201, Picture::None},
    {"HuffmanSegmentTooShort", [] { return handMade(concat({dqt(0, 1, 1), segment(0xC4, {0x00, 0, 2})}), greyFrame(), sos({kGreyScanComponent})); }, -202, Picture::None},
    {"QuantSegmentLength1", [] { return handMade({0xFF, 0xDB, 0, 1}, greyFrame(), sos({kGreyScanComponent})); }, -203, Picture::None},
    {"QuantTable4", [] { return handMade(dqt(4, 1, 1), greyFrame(), sos({kGreyScanComponent})); }, -204, Picture::None},
    {"QuantTableTooShort", [] { return handMade(segment(0xDB, {0x00, 1, 1, 1}), greyFrame(), sos({kGreyScanComponent})); }, -219, Picture::None},
    {"Precision12", [] { Bytes f = greyFrame(); f[4] = 12; return handMade(dqt(0, 1, 1), f, sos({kGreyScanComponent})); }, -205, Picture::None},
    {"FiveComponents", [] { return handMade(dqt(0, 1, 1), sof(0xC0, 8, 8, {kGreyComponent, {2, 0x11, 0}, {3, 0x11, 0}, {4, 0x11, 0}, {5, 0x11, 0}}), sos({kGreyScanComponent})); }, -208, Picture::None},
    {"FrameLengthMismatch", [] { Bytes f = greyFrame(); f[3] += 1; f.push_back(0); return handMade(dqt(0, 1, 1), f, sos({kGreyScanComponent})); }, -209, Picture::None},
    {"MarkerLength1", [] { return handMade(concat({dqt(0, 1, 1), {0xFF, 0xE0, 0, 1}}), greyFrame(), sos({kGreyScanComponent})); }, -210, Picture::None},
    {"ScanOfFiveComponents", [] { return handMade(dqt(0, 1, 1), greyFrame(), segment(0xDA, {5, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 0, 63, 0})); }, -212, Picture::None},
    {"ScanNamesTable4", [] { return handMade(dqt(0, 1, 1), greyFrame(), sos({{1, 0x40}})); }, -212, Picture::None},
    {"ScanNamesUnknownComponent", [] { return handMade(dqt(0, 1, 1), greyFrame(), sos({{7, 0x00}})); }, -213, Picture::None},
    {"EoiInsteadOfScan", [] { return concat({soi(), dqt(0, 1, 1), greyFrame(), eoi()}); }, -216, Picture::None},
    {"MissingQuantTable", [] { return handMade(dqt(1, 1, 1), greyFrame(), sos({kGreyScanComponent})); }, -222, Picture::None},
    {"TwoComponents", [] { return handMade(dqt(0, 1, 1), sof(0xC0, 8, 8, {kGreyComponent, {2, 0x11, 0}}), sos({kGreyScanComponent})); }, -225, Picture::None},
    {"ProgressiveFourComponents", [] { return handMade(dqt(0, 1, 1), sof(0xC2, 8, 8, {kGreyComponent, {2, 0x11, 0}, {3, 0x11, 0}, {4, 0x11, 0}}), sos({kGreyScanComponent}, 0, 0, 0)); }, -225, Picture::None},
    {"GreyscaleSampled2x2", [] { return handMade(dqt(0, 1, 1), sof(0xC0, 8, 8, {{1, 0x22, 0}}), sos({kGreyScanComponent})); }, -226, Picture::None},
    {"ChromaSampled2x1", [] { return handMade(dqt(0, 1, 1), sof(0xC0, 8, 8, {{1, 0x22, 0}, {2, 0x21, 0}, {3, 0x11, 0}}), sos({kGreyScanComponent})); }, -226, Picture::None},
    {"LumaSampled3x1", [] { return handMade(dqt(0, 1, 1), sof(0xC0, 8, 8, {{1, 0x31, 0}, {2, 0x11, 0}, {3, 0x11, 0}}), sos({kGreyScanComponent})); }, -226, Picture::None},
    {"ProgressiveDcScanWithAc", [] { return progressiveScan(0, 5, 0); }, -230, Picture::None},
    {"ProgressiveSpectralEndBeforeStart", [] { return progressiveScan(5, 2, 0); }, -230, Picture::None},
    {"ProgressiveApproximationSkipsABit", [] { return progressiveScan(0, 0, 0x20); }, -231, Picture::None},
};

class JpegErrorCodes : public testing::TestWithParam<ErrorCase> {};

} // namespace

TEST_P(JpegErrorCodes, StatusAndPicture) {
    PluginInstance plugin;
    ASSERT_TRUE(plugin.loaded()) << plugin.loadError();
    DecoderFrameInfo info{};
    // A value that no case expects, so a status the plug-in leaves unwritten shows up even where 0
    // is expected.
    info.status = 12345;
    // The encoded bytes are a temporary that ends with this statement. Afterwards the returned
    // pointer is compared with null and not read.
    const uint8_t* out = plugin.decode(GetParam().make(), info);
    EXPECT_EQ(info.status, GetParam().status);
    // Checked apart from the status, since WrongRestartNumber and RunPastPosition63 expect both a
    // negative status and a picture.
    EXPECT_EQ(out != nullptr, GetParam().picture == Picture::Returned);
}

INSTANTIATE_TEST_SUITE_P(Faults, JpegErrorCodes, testing::ValuesIn(kErrorCases),
                         [](const testing::TestParamInfo<ErrorCase>& info) { return info.param.name; });
