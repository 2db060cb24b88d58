/*
 * Reads image files or bytes into textures and writes surfaces and textures back out, using Qt's
 * image readers and writers. The loading paths decode to a QImage and meet in textureFromImage,
 * which tells unreadable data from a failed allocation. The saving paths first translate the
 * format number into Qt's format name and refuse unknown numbers before anything is written.
 */
#include "D3DImage.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>

namespace platform {

namespace {

// The quality of JPEG files written; high enough that a saved wall keeps small text readable.
constexpr int kJpegQuality = 90;

// The reader is asked for the size first; when it can't tell without decoding, the whole image is
// read. A failed read gives an empty size, which becomes the error.
D3DResult sizeFrom(QImageReader& reader, QSize* size) {
    *size = reader.size();
    if (!size->isValid()) {
        *size = reader.read().size();
    }
    return size->isEmpty() ? kD3DXErrInvalidData : kD3DOk;
}

} // namespace

// The numbers have a gap: 2 lies between JPEG and PNG but gives nullopt, which the save methods
// turn into kD3DErrInvalidCall.
std::optional<QByteArray> D3DImage::formatName(int fileFormat) {
    switch (fileFormat) {
    case kBmp:
        return QByteArray("bmp");
    case kJpeg:
        return QByteArray("jpeg");
    case kPng:
        return QByteArray("png");
    default:
        return std::nullopt;
    }
}

D3DResult D3DImage::infoFromFile(const QString& path, QSize* size) {
    QImageReader reader(path);
    return sizeFrom(reader, size);
}

D3DResult D3DImage::infoFromMemory(const QByteArray& bytes, QSize* size) {
    QBuffer buffer;
    buffer.setData(bytes);
    QImageReader reader(&buffer);
    return sizeFrom(reader, size);
}

D3DResult D3DImage::textureFromImage(const QImage& image, D3DSurface::Format format,
                                     std::shared_ptr<D3DTexture>* texture) {
    // Cleared before any check, so that after a failure the caller holds null and not the texture
    // from an earlier call.
    texture->reset();
    if (image.isNull()) {
        return kD3DXErrInvalidData;
    }
    *texture = D3DTexture::fromSurface(D3DSurface::fromImage(image, format));
    return *texture ? kD3DOk : kD3DErrOutOfVideoMemory;
}

D3DResult D3DImage::textureFromFile(const QString& path, std::shared_ptr<D3DTexture>* texture) {
    return textureFromImage(QImage(path), D3DSurface::Format::Rgb32, texture);
}

D3DResult D3DImage::textureFromMemory(const QByteArray& bytes, std::shared_ptr<D3DTexture>* texture) {
    return textureFromImage(QImage::fromData(bytes), D3DSurface::Format::Rgb32, texture);
}

D3DResult D3DImage::keyedTextureFromFile(const QString& path, QRgb colourKey, std::shared_ptr<D3DTexture>* texture) {
    // The conversion makes every pixel one 32-bit QRgb, as the row access below requires. An
    // unreadable file stays a null image of height 0, so the loop is skipped and textureFromImage
    // reports it.
    QImage image = QImage(path).convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // All four channels must match exactly: a key of 0xFFFF00FF clears opaque magenta,
            // while a key of 0x00FF00FF leaves it alone.
            if (row[x] == colourKey) {
                row[x] = 0;
            }
        }
    }
    return textureFromImage(image, D3DSurface::Format::Argb32, texture);
}

D3DResult D3DImage::saveSurfaceToMemory(const D3DSurface& surface, const D3DRect& rect, int fileFormat,
                                        QByteArray* bytes) {
    const std::optional<QByteArray> format = formatName(fileFormat);
    if (!format || surface.image().isNull() || !surface.contains(rect)) {
        return kD3DErrInvalidCall;
    }
    // Copies just the rectangle, so the file has its size and not the surface's. The check above
    // matters here, because QImage::copy would fill any area outside the image instead of failing.
    const QImage part = surface.image().copy(rect.left, rect.top, rect.width(), rect.height());
    QBuffer buffer(bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, *format);
    writer.setQuality(kJpegQuality);
    return writer.write(part) ? kD3DOk : kD3DErrInvalidCall;
}

D3DResult D3DImage::saveTextureToFile(const QString& path, int fileFormat, const D3DTexture& texture) {
    const std::optional<QByteArray> format = formatName(fileFormat);
    // Level 0 is the one level written. It may be null, so it is checked before its image is
    // touched.
    const std::shared_ptr<D3DSurface> level = texture.getSurfaceLevel(0);
    if (!format || !level || level->image().isNull()) {
        return kD3DErrInvalidCall;
    }
    QImageWriter writer(path, *format);
    writer.setQuality(kJpegQuality);
    return writer.write(level->image()) ? kD3DOk : kD3DErrInvalidCall;
}

} // namespace platform
