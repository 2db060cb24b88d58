#pragma once

#include <QImage>

#include <cstddef>
#include <cstdint>
#include <memory>

#include "D3DResult.h"

namespace platform {

// A picture buffer of the surface layer: YUY2 bytes with a pitch (offscreen surfaces, texture levels), an
// RGB32 QImage (the back buffer, which QPainter draws on) or an ARGB32 QImage (images with transparency).
// Used by one thread at a time: the owner's lock guards it.
class D3DSurface {
public:
    enum class Format { Yuy2, Rgb32, Argb32 };

    // Null when the bytes cannot be had. A new YUY2 or RGB32 surface is black, an ARGB32 one transparent.
    static std::unique_ptr<D3DSurface> create(Format format, int width, int height);
    // A YUY2 surface over bytes it does not own, to be read from only while they live; null without bytes.
    static std::unique_ptr<D3DSurface> view(const uint8_t* bits, int width, int height, int pitch);
    // An RGB32 or ARGB32 surface holding a copy of the image; null for an empty image.
    static std::unique_ptr<D3DSurface> fromImage(const QImage& image, Format format);

    Format format() const { return format_; }
    int width() const { return width_; }
    int height() const { return height_; }
    QSize size() const { return QSize(width_, height_); }
    int pitch() const { return pitch_; }
    uint8_t* bits() { return bits_; }
    const uint8_t* bits() const { return bits_; }
    // The RGB32 or ARGB32 surface as an image to paint on; null image for YUY2.
    QImage& image() { return image_; }
    const QImage& image() const { return image_; }

    // The address of the rectangle's first byte; kD3DErrInvalidCall when it does not lie inside.
    D3DResult lockRect(const D3DRect& rect, uint8_t** bits, int* pitch);
    bool contains(const D3DRect& rect) const;

private:
    D3DSurface(Format format, int width, int height);
    bool adopt(QImage image);

    const Format format_;
    const int width_;
    const int height_;
    int pitch_ = 0;
    std::unique_ptr<uint8_t[]> bytes_;
    QImage image_;
    uint8_t* bits_ = nullptr;
};

} // namespace platform
