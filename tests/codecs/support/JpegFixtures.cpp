/*
 * Makes JPEG streams for tests and the reference results to hold a decoder against. encodeJpeg
 * draws a synthetic scene row by row through scenePixel and compresses it with libjpeg;
 * referenceCoefficients and referenceDecode read a stream back with the same library, and
 * packReference turns the decoded samples into YUY2. The remaining functions cut streams apart or
 * build them byte by byte, with segment supplying the marker and length for the header builders.
 * Errors in libjpeg surface as exceptions, and nothing is kept between calls.
 */
#include "JpegFixtures.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include <jpeglib.h>

namespace QuorTest {

namespace {

// Limits the value before the cast, since converting a double outside the byte's range is
// undefined. Fractions are cut off: 254.9 becomes 254.
uint8_t clampByte(double value) { return static_cast<uint8_t>(value < 0 ? 0 : value > 255 ? 255 : value); }

// A hash of the position instead of a random generator, so a pixel gets the same grain on every
// run. The unsigned products wrap by design, and the last shift folds the high bits into the low
// ones.
uint32_t noise(int x, int y) {
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return h ^ (h >> 16);
}

// Colour (or grey) pixel: a soft gradient, a checkerboard with hard edges, a ring and some noise.
void scenePixel(int x, int y, int width, int height, uint8_t rgb[3]) {
    const double gx = static_cast<double>(x) / width;
    const double gy = static_cast<double>(y) / height;
    // Tiles are 24 pixels wide: at x = 30, y = 10 the sum is 1 + 0, which is odd, so the tile is
    // brighter by 40.
    const double checker = ((x / 24 + y / 24) % 2) ? 40 : -40;
    const double dx = x - width * 0.6;
    const double dy = y - height * 0.4;
    // The ring covers distances less than 6 pixels from a radius of a fifth of the width.
    const double ring = std::fabs(std::sqrt(dx * dx + dy * dy) - width * 0.2) < 6 ? 70 : 0;
    const double texture = (gx > 0.5 && gy > 0.5) ? 25 * std::sin(x * 0.9) * std::cos(y * 0.7) : 0;
    // The remainder is 0 to 16, so the grain is -8 to 8. The cast comes before the subtraction
    // because an unsigned 3 - 8 would wrap to a huge number.
    const double grain = static_cast<int>(noise(x, y) % 17) - 8;
    rgb[0] = clampByte(60 + 140 * gx + checker + ring + texture + grain);
    // Red gains what green loses on the ring, and blue has no checkerboard, so the edges reach the
    // chroma planes as well as luma.
    rgb[1] = clampByte(200 - 120 * gy + checker / 2 - ring + texture + grain);
    rgb[2] = clampByte(90 + 80 * std::sin(gx * 6.28) + ring + grain);
}

// libjpeg requires that error_exit does not return, and its default ends the process. Throwing
// lets the test report the message instead.
[[noreturn]] void libjpegError(j_common_ptr info) {
    char message[JMSG_LENGTH_MAX];
    (*info->err->format_message)(info, message);
    throw std::runtime_error(message);
}

// Sets up a libjpeg decompressor over `jpeg` whose faults throw, and reads the headers.
void readHeader(jpeg_decompress_struct& info, jpeg_error_mgr& errors, const Bytes& jpeg) {
    // The error manager has to be in place before the create call, which already reports through
    // it, and jpeg_std_error has to run before error_exit is replaced, because it fills in that
    // field. Both errors and jpeg must outlive info, which keeps pointers to them.
    info.err = jpeg_std_error(&errors);
    errors.error_exit = libjpegError;
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, jpeg.data(), jpeg.size());
    jpeg_read_header(&info, TRUE);
}

// The range must not lie inside the target, because reserve may move the target's storage.
void append(Bytes& to, Bytes::const_iterator first, Bytes::const_iterator last) {
    to.reserve(to.size() + static_cast<size_t>(last - first));
    std::copy(first, last, std::back_inserter(to));
}

void append(Bytes& to, const Bytes& from) { append(to, from.begin(), from.end()); }

} // namespace

JpegRecipe picture(int width, int height, int lumaH, int lumaV) {
    JpegRecipe r;
    r.width = width;
    r.height = height;
    r.lumaH = lumaH;
    r.lumaV = lumaV;
    return r;
}

Bytes encodeJpeg(const JpegRecipe& recipe) {
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    errors.error_exit = libjpegError;
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // With a null buffer libjpeg allocates one itself and enlarges it as needed; it belongs to the
    // caller, hence the free at the end.
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = recipe.width;
    info.image_height = recipe.height;
    info.input_components = recipe.components;
    info.in_color_space = recipe.components == 1 ? JCS_GRAYSCALE : JCS_RGB;
    // The defaults depend on in_color_space and overwrite the sampling factors, so this has to
    // stand between the two.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, recipe.quality, TRUE);
    if (recipe.components == 3) {
        info.comp_info[0].h_samp_factor = recipe.lumaH;
        info.comp_info[0].v_samp_factor = recipe.lumaV;
        for (int c = 1; c < 3; ++c) {
            info.comp_info[c].h_samp_factor = 1;
            info.comp_info[c].v_samp_factor = 1;
        }
    }
    info.restart_interval = recipe.restartInterval;
    // Declared outside the branch because info keeps a pointer to it until compression ends.
    jpeg_scan_info scans[3];
    if (recipe.progressive) {
        jpeg_simple_progression(&info);
    } else if (recipe.oneScanPerComponent) {
        for (int c = 0; c < recipe.components; ++c) {
            // One component per scan, with the full range 0 to 63 and no successive approximation.
            // If progressive is set too, it wins and these scans are not used.
            scans[c] = jpeg_scan_info{1, {c, 0, 0, 0}, 0, 63, 0, 0};
        }
        info.scan_info = scans;
        info.num_scans = recipe.components;
    }
    jpeg_start_compress(&info, TRUE);
    std::vector<uint8_t> row(static_cast<size_t>(recipe.width) * recipe.components);
    while (info.next_scanline < info.image_height) {
        const int y = static_cast<int>(info.next_scanline);
        for (int x = 0; x < recipe.width; ++x) {
            uint8_t rgb[3];
            scenePixel(x, y, recipe.width, recipe.height, rgb);
            if (recipe.components == 1) {
                // A grey picture is the red channel of the scene.
                row[x] = rgb[0];
            } else {
                std::copy(rgb, rgb + 3, row.begin() + 3 * x);
            }
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    // Finishing flushes the last bytes and sets buffer and size to their final values, so the copy
    // has to come after it.
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    Bytes jpeg(buffer, buffer + size);
    free(buffer);
    return jpeg;
}

std::vector<ComponentCoefficients> referenceCoefficients(const Bytes& jpeg) {
    jpeg_decompress_struct info{};
    jpeg_error_mgr errors{};
    readHeader(info, errors, jpeg);
    // These are the stored values, before dequantization. The arrays belong to info, so they are
    // copied out before it is destroyed.
    jvirt_barray_ptr* arrays = jpeg_read_coefficients(&info);
    std::vector<ComponentCoefficients> result(info.num_components);
    for (int c = 0; c < info.num_components; ++c) {
        const jpeg_component_info& component = info.comp_info[c];
        ComponentCoefficients& out = result[c];
        // Counts the blocks that cover the component, without the padding to whole MCUs: a 20
        // pixel wide picture with 2x1 luma has 3 luma blocks per row, not the 4 in its two MCUs.
        out.blocksPerRow = static_cast<int>(component.width_in_blocks);
        out.blocksPerColumn = static_cast<int>(component.height_in_blocks);
        out.values.resize(static_cast<size_t>(out.blocksPerRow) * out.blocksPerColumn * 64);
        for (int row = 0; row < out.blocksPerColumn; ++row) {
            // Asks for one block row, read-only. The pointer holds only until the next access, so
            // the row is copied at once.
            JBLOCKARRAY blocks = (*info.mem->access_virt_barray)(reinterpret_cast<j_common_ptr>(&info), arrays[c],
                                                                 row, 1, FALSE);
            for (int column = 0; column < out.blocksPerRow; ++column) {
                std::copy(blocks[0][column], blocks[0][column] + 64,
                          out.values.begin() + (static_cast<size_t>(row) * out.blocksPerRow + column) * 64);
            }
        }
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return result;
}

ReferencePicture referenceDecode(const Bytes& jpeg) {
    jpeg_decompress_struct info{};
    jpeg_error_mgr errors{};
    readHeader(info, errors, jpeg);
    // Output settings count only between reading the header and starting. YCbCr output keeps RGB
    // rounding out of the reference.
    info.out_color_space = info.num_components == 1 ? JCS_GRAYSCALE : JCS_YCbCr;
    info.dct_method = JDCT_IFAST;
    info.do_fancy_upsampling = FALSE;
    jpeg_start_decompress(&info);
    ReferencePicture picture;
    picture.width = static_cast<int>(info.output_width);
    picture.height = static_cast<int>(info.output_height);
    picture.components = info.output_components;
    const size_t pitch = static_cast<size_t>(picture.width) * picture.components;
    picture.samples.resize(pitch * picture.height);
    while (info.output_scanline < info.output_height) {
        JSAMPROW rows[1] = {picture.samples.data() + info.output_scanline * pitch};
        jpeg_read_scanlines(&info, rows, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return picture;
}

Bytes packReference(const ReferencePicture& picture) {
    Bytes yuy2(static_cast<size_t>(picture.width) * picture.height * 2);
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            const uint8_t* pixel = picture.samples.data() + (static_cast<size_t>(y) * picture.width + x) * picture.components;
            uint8_t* out = yuy2.data() + (static_cast<size_t>(y) * picture.width + x) * 2;
            out[0] = pixel[0];
            if (picture.components == 1) {
                out[1] = 0x80;
            } else {
                // Counted from the right edge, so the last pixel always takes Cr: width 4 gives Cb
                // Cr Cb Cr, width 5 starts with Cr.
                out[1] = (picture.width - x) % 2 == 0 ? pixel[1] : pixel[2];
            }
        }
    }
    return yuy2;
}

Bytes concat(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& part : parts) {
        append(all, part);
    }
    return all;
}

// Compares raw bytes without following segments, so a matching pair inside a segment's body is
// found too.
size_t findMarker(const Bytes& jpeg, uint8_t marker, size_t from) {
    for (size_t i = from; i + 1 < jpeg.size(); ++i) {
        if (jpeg[i] == 0xFF && jpeg[i + 1] == marker) {
            return i;
        }
    }
    return kNotFound;
}

Bytes withoutHuffmanTables(const Bytes& jpeg) {
    Bytes result;
    size_t i = 2;
    append(result, jpeg.begin(), jpeg.begin() + 2);
    // Stops at the first SOS, because the entropy-coded data after it has no lengths to step by;
    // from there on the stream is copied unchanged.
    while (i + 3 < jpeg.size() && !(jpeg[i] == 0xFF && jpeg[i + 1] == 0xDA)) {
        // The length counts its own two bytes but not the marker: a length of 31 means a step of
        // 33.
        const size_t length = (jpeg[i + 2] << 8) | jpeg[i + 3];
        if (jpeg[i + 1] != 0xC4) {
            append(result, jpeg.begin() + i, jpeg.begin() + i + 2 + length);
        }
        i += 2 + length;
    }
    append(result, jpeg.begin() + i, jpeg.end());
    return result;
}

// A file that can't be opened gives an empty result, not an exception.
Bytes readFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

Bytes soi() { return {0xFF, 0xD8}; }
Bytes eoi() { return {0xFF, 0xD9}; }

Bytes segment(uint8_t marker, const Bytes& body) {
    // The length field includes itself: a 65-byte table body gives 67, written as 00 43. The body
    // can be at most 65533 bytes.
    const size_t length = body.size() + 2;
    Bytes bytes{0xFF, marker, static_cast<uint8_t>(length >> 8), static_cast<uint8_t>(length)};
    append(bytes, body);
    return bytes;
}

Bytes dqt(int table, uint8_t dc, uint8_t value) {
    Bytes body{static_cast<uint8_t>(table), dc};
    // One table byte and 64 entries; resize keeps the first two bytes and fills the other 63
    // entries.
    body.resize(65, value);
    return segment(0xDB, body);
}

Bytes sof(uint8_t marker, int width, int height, std::initializer_list<Bytes> components) {
    // Sample precision comes first, then the height before the width, high bytes first.
    Bytes body{8, static_cast<uint8_t>(height >> 8), static_cast<uint8_t>(height), static_cast<uint8_t>(width >> 8),
               static_cast<uint8_t>(width), static_cast<uint8_t>(components.size())};
    for (const Bytes& component : components) {
        append(body, component);
    }
    return segment(marker, body);
}

// Class 0 is DC and 1 is AC: class 1, number 0 gives 0x10. The sixteen counts must add up to the
// number of symbols, which is not checked here.
Bytes dht(int tableClass, int number, const Bytes& counts16, const Bytes& symbols) {
    Bytes body{static_cast<uint8_t>((tableClass << 4) | number)};
    append(body, counts16);
    append(body, symbols);
    return segment(0xC4, body);
}

Bytes sos(std::initializer_list<Bytes> components, int spectralStart, int spectralEnd, int approximation) {
    Bytes body{static_cast<uint8_t>(components.size())};
    for (const Bytes& component : components) {
        append(body, component);
    }
    body.push_back(static_cast<uint8_t>(spectralStart));
    body.push_back(static_cast<uint8_t>(spectralEnd));
    body.push_back(static_cast<uint8_t>(approximation));
    return segment(0xDA, body);
}

// There is no DHT segment, so a decoder has to bring the standard tables. The bits 101 1000 1010
// and five ones make B1 5F. DC 8 times 4 is 32, and an eighth of that lifts the flat block from
// 128 to 132.
Bytes dcOnlyPicture() {
    // DC size 4 (code 101), bits 1000, end of block (1010), padded with ones.
    return concat({soi(), dqt(0, 4, 1), sof(0xC0, 8, 8, {{1, 0x11, 0}}), sos({{1, 0x00}}), {0xB1, 0x5F}, eoi()});
}

} // namespace QuorTest
