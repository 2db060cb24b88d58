/*
 * Makes picture buffers and gives access to their bytes through one pointer and pitch, whatever
 * holds the memory: an own byte array, a QImage, or bytes borrowed from the caller. The
 * constructor leaves both unset, so a surface is handed out only after a factory has filled them
 * in; a failed factory returns null instead.
 */
#include "D3DSurface.h"

#include <new>

namespace platform {

namespace {

// Y 16, U and V 128: black in the limited range.
void fillBlack(uint8_t* bytes, size_t count) {
    // Stepping by two across row ends works because the pitch is a multiple of four, so every row
    // starts on a luma byte.
    for (size_t i = 0; i < count; i += 2) {
        bytes[i] = 16;
        bytes[i + 1] = 128;
    }
}

} // namespace

D3DSurface::D3DSurface(Format format, int width, int height) : format_(format), width_(width), height_(height) {}

std::unique_ptr<D3DSurface> D3DSurface::create(Format format, int width, int height) {
    if (width <= 0 || height <= 0) {
        return nullptr;
    }
    std::unique_ptr<D3DSurface> surface(new D3DSurface(format, width, height));
    if (format == Format::Rgb32) {
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(Qt::black);
        // An image that could not be allocated is null, and adopt() turns that into a null
        // surface.
        return surface->adopt(std::move(image)) ? std::move(surface) : nullptr;
    }
    if (format == Format::Argb32) {
        QImage image(width, height, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        return surface->adopt(std::move(image)) ? std::move(surface) : nullptr;
    }
    // A YUY2 row holds whole pixel pairs, so an odd width still has room for its last pair.
    const int pitch = ((width + 1) & ~1) * 2;
    // Widened before multiplying, so a large picture does not overflow int. A width of 5 gives a
    // pitch of 12, room for three pairs.
    const size_t bytes = static_cast<size_t>(pitch) * static_cast<size_t>(height);
    surface->bytes_.reset(new (std::nothrow) uint8_t[bytes]);
    if (!surface->bytes_) {
        return nullptr;
    }
    fillBlack(surface->bytes_.get(), bytes);
    surface->bits_ = surface->bytes_.get();
    surface->pitch_ = pitch;
    return surface;
}

std::unique_ptr<D3DSurface> D3DSurface::view(const uint8_t* bits, int width, int height, int pitch) {
    // The pitch test also turns away negative pitches, so bottom-up pictures are not accepted.
    if (bits == nullptr || width <= 0 || height <= 0 || pitch < width * 2) {
        return nullptr;
    }
    std::unique_ptr<D3DSurface> surface(new D3DSurface(Format::Yuy2, width, height));
    // Only ever a stretch source: the bytes are not written through it.
    surface->bits_ = const_cast<uint8_t*>(bits);
    surface->pitch_ = pitch;
    return surface;
}

std::unique_ptr<D3DSurface> D3DSurface::fromImage(const QImage& image, Format format) {
    if (image.isNull() || format == Format::Yuy2) {
        return nullptr;
    }
    std::unique_ptr<D3DSurface> surface(new D3DSurface(format, image.width(), image.height()));
    const QImage::Format imageFormat = format == Format::Rgb32 ? QImage::Format_RGB32 : QImage::Format_ARGB32;
    // When the format already matches, the converted image shares its pixels with the argument;
    // the bits() call in adopt() then detaches it into a copy of its own.
    return surface->adopt(image.convertToFormat(imageFormat)) ? std::move(surface) : nullptr;
}

bool D3DSurface::adopt(QImage image) {
    if (image.isNull()) {
        return false;
    }
    // The address is taken after the move, from the image that is kept. Whatever later replaces or
    // detaches image_ would leave bits_ pointing at the old pixels.
    image_ = std::move(image);
    bits_ = image_.bits();
    pitch_ = static_cast<int>(image_.bytesPerLine());
    return true;
}

// Right and bottom may equal the surface's size, being exclusive; empty and inverted rectangles
// are refused.
bool D3DSurface::contains(const D3DRect& rect) const {
    return rect.left >= 0 && rect.top >= 0 && rect.right <= width_ && rect.bottom <= height_ &&
           rect.left < rect.right && rect.top < rect.bottom;
}

D3DResult D3DSurface::lockRect(const D3DRect& rect, uint8_t** bits, int* pitch) {
    // On failure the two outputs stay untouched. For YUY2 with pitch 3840, left 6 and top 2 give
    // byte 2 * 3840 + 12 = 7692.
    if (!contains(rect)) {
        return kD3DErrInvalidCall;
    }
    const int bytesPerPixel = format_ == Format::Yuy2 ? 2 : 4;
    *bits = bits_ + static_cast<ptrdiff_t>(rect.top) * pitch_ + static_cast<ptrdiff_t>(rect.left) * bytesPerPixel;
    *pitch = pitch_;
    return kD3DOk;
}

} // namespace platform
