#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace QuorTest {

using Bytes = std::vector<uint8_t>;
constexpr size_t kNotFound = static_cast<size_t>(-1);

// How a test picture is encoded with libjpeg.
struct JpegRecipe {
    int width = 64;
    int height = 48;
    int components = 3;  // 1 greyscale, 3 YCbCr
    int lumaH = 2;       // luma sampling; chroma is 1x1
    int lumaV = 2;
    int quality = 85;
    int restartInterval = 0;  // in MCUs
    bool progressive = false;
    bool oneScanPerComponent = false;
};

// The recipe of a colour picture of that size and luma sampling; the rest as the defaults.
JpegRecipe picture(int width, int height, int lumaH, int lumaV);

// A picture with edges, gradients, texture and flat areas, encoded as the recipe says.
Bytes encodeJpeg(const JpegRecipe& recipe);

// Quantized coefficients as libjpeg reads them: per component, blocksPerRow x blocksPerColumn blocks
// of 64 values in natural order.
struct ComponentCoefficients {
    int blocksPerRow = 0;
    int blocksPerColumn = 0;
    std::vector<int16_t> values;
    const int16_t* block(int column, int row) const { return values.data() + (row * blocksPerRow + column) * 64; }
};
std::vector<ComponentCoefficients> referenceCoefficients(const Bytes& jpeg);

// Samples decoded by libjpeg with the fast integer transform and without fancy upsampling:
// 3 bytes (Y, Cb, Cr) per pixel, or 1 for greyscale.
struct ReferencePicture {
    int width = 0;
    int height = 0;
    int components = 0;
    Bytes samples;
};
ReferencePicture referenceDecode(const Bytes& jpeg);

// YUY2 as the plug-in packs it: pixel k takes Cb when (width - k) is even, else Cr; grey gets 128.
Bytes packReference(const ReferencePicture& picture);

// Byte-level helpers for hand-made and altered streams.
Bytes concat(std::initializer_list<Bytes> parts);
// Offset of the first FF <marker> at or after from, or kNotFound.
size_t findMarker(const Bytes& jpeg, uint8_t marker, size_t from = 0);
// The stream without its DHT segments.
Bytes withoutHuffmanTables(const Bytes& jpeg);
Bytes readFile(const std::string& path);

// Segments of a minimal hand-made picture.
Bytes soi();
Bytes eoi();
Bytes segment(uint8_t marker, const Bytes& body);
// One 8-bit table, every entry value except entry 0 which is dc.
Bytes dqt(int table, uint8_t dc, uint8_t value);
// Frame header; each component given as {id, sampling byte, quant table}.
Bytes sof(uint8_t marker, int width, int height, std::initializer_list<Bytes> components);
Bytes dht(int tableClass, int number, const Bytes& counts16, const Bytes& symbols);
// Scan header; each component as {id, table byte}.
Bytes sos(std::initializer_list<Bytes> components, int spectralStart = 0, int spectralEnd = 63, int approximation = 0);

// An 8x8 greyscale picture with one block: DC 8 (standard tables) and a quantizer whose DC entry is 4,
// i.e. 16 once prescaled.
Bytes dcOnlyPicture();

} // namespace QuorTest
