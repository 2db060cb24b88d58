/*
 * Checks the dimensions and the buffer, then sends the rows through libpng into a file; the result
 * is true once both libpng and the closing of the file succeed.
 */
#include "PngWriter.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>

bool PngWriter::write(const std::string& path, int width, int height, const std::vector<uint8_t>& rgb,
                      bool bgr) {
    if (width <= 0 || height <= 0 ||
        rgb.size() < static_cast<size_t>(width) * static_cast<size_t>(height) * 3)
        return false;
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    bool written = false;
    // A libpng error jumps back here with a nonzero value, which skips the writing, so written
    // stays false and the cleanup below still runs.
    if (info != nullptr && setjmp(png_jmpbuf(png)) == 0) {
        png_init_io(png, file);
        png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                     PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                     PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        if (bgr)
            png_set_bgr(png);
        for (int row = 0; row < height; ++row)
            png_write_row(png, rgb.data() + static_cast<size_t>(row) * static_cast<size_t>(width) * 3);
        png_write_end(png, nullptr);
        written = true;
    }
    png_destroy_write_struct(&png, &info);
    // fclose stands first so that the file is closed after a failure too; its flush can reveal a
    // full disk.
    return std::fclose(file) == 0 && written;
}
