#pragma once

#include <QImage>

#include <cstddef>
#include <cstdint>
#include <memory>

#include "D3DResult.h"

namespace platform {

// A picture buffer of the surface layer: YUY2 bytes with a pitch (offscreen surfaces, texture levels) or an
// RGB32 QImage (the back buffer, which QPainter draws on). Used by one thread at a time: the owner's lock
// guards it.
class D3DSurface {
public:
    enum class Format { Yuy2, Rgb32 };

    // Null when the bytes cannot be had. A new YUY2 surface is black.
    static std::unique_ptr<D3DSurface> create(Format format, int width, int height);

    Format format() const { return format_; }
    int width() const { return width_; }
    int height() const { return height_; }
    int pitch() const { return pitch_; }
    uint8_t* bits() { return bits_; }
    const uint8_t* bits() const { return bits_; }
    // The RGB32 surface as an image to paint on; null image for YUY2.
    QImage& image() { return image_; }
    const QImage& image() const { return image_; }

    // The address of the rectangle's first byte; kD3DErrInvalidCall when it does not lie inside.
    D3DResult lockRect(const D3DRect& rect, uint8_t** bits, int* pitch);
    bool contains(const D3DRect& rect) const;

private:
    D3DSurface(Format format, int width, int height);

    const Format format_;
    const int width_;
    const int height_;
    int pitch_ = 0;
    std::unique_ptr<uint8_t[]> bytes_;
    QImage image_;
    uint8_t* bits_ = nullptr;
};

} // namespace platform
