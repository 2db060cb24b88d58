#pragma once

#include <QByteArray>
#include <QRgb>
#include <QSize>
#include <QString>

#include <memory>
#include <optional>

#include "D3DResult.h"
#include "D3DSurface.h"
#include "D3DTexture.h"

namespace platform {

// Image files for the surface layer, through QImage: reading a file or bytes in memory (PNG, JPEG, BMP and
// what else Qt reads) into an RGB32 or ARGB32 texture, and writing a surface or texture as a JPEG, PNG or
// BMP file. Unreadable data gives kD3DXErrInvalidData, an unknown file format or a rectangle outside the
// surface kD3DErrInvalidCall. Holds no state.
class D3DImage {
public:
    // The file formats by their numbers: 0 BMP, 1 JPEG, 3 PNG; no other is written.
    static constexpr int kBmp = 0;
    static constexpr int kJpeg = 1;
    static constexpr int kPng = 3;

    // The size without decoding the pixels where the format allows it.
    static D3DResult infoFromFile(const QString& path, QSize* size);
    static D3DResult infoFromMemory(const QByteArray& bytes, QSize* size);
    // An RGB32 texture of the image at its own size.
    static D3DResult textureFromFile(const QString& path, std::shared_ptr<D3DTexture>* texture);
    static D3DResult textureFromMemory(const QByteArray& bytes, std::shared_ptr<D3DTexture>* texture);
    // An ARGB32 texture whose pixels of the colour key (alpha included) become transparent black.
    static D3DResult keyedTextureFromFile(const QString& path, QRgb colourKey, std::shared_ptr<D3DTexture>* texture);
    // The surface's rectangle as a file in memory.
    static D3DResult saveSurfaceToMemory(const D3DSurface& surface, const D3DRect& rect, int fileFormat,
                                         QByteArray* bytes);
    static D3DResult saveTextureToFile(const QString& path, int fileFormat, const D3DTexture& texture);

private:
    static std::optional<QByteArray> formatName(int fileFormat);
    static D3DResult textureFromImage(const QImage& image, D3DSurface::Format format,
                                      std::shared_ptr<D3DTexture>* texture);
};

} // namespace platform
