// The renderer's images from files: status images in place of a picture, the visual-range still image and
// the focus-point marker. All are device objects, loaded on first use after each device set-up.
#include "render/D3DRender.h"

#include <array>

#include "D3DDevice.h"
#include "D3DImage.h"
#include "D3DSurface.h"
#include "D3DTexture.h"
#include "render/D3DRenderRegions.h"
#include "render/RenderTrace.h"

using platform::D3DImage;
using platform::D3DResult;
using platform::D3DSurface;
using platform::D3DTexture;
using rendertrace::code;
using rendertrace::sizeRect;
using rendertrace::trace;

namespace {

// The kind that has no picture of its own: loadStatusImage returns before looking up a file for
// it. Its slot stays in the table so that kinds 4 and 5 keep their indices.
constexpr int kNoImageKind = 3;
// Opaque white of the focus-point image is transparent.
constexpr QRgb kFocusPointColourKey = 0xFFFFFFFF;

// Indexed by kind. drawErrorTexture checks the kind against the length of statusSizes_, so this
// table must have at least as many entries as that array.
const std::array<const char*, 6> kStatusImageFiles = {
    "./images/ViewItem/disable.png", "./images/ViewItem/display.png", "./images/ViewItem/videoloss.png", "",
    "./images/ViewItem/nodata.png",  "./images/CameraSetup/Visual_Range_Capture_Failed.png"};

const char* const kFocusPointFile = "./images/CameraSetup/MFZ/focus_point.png";

} // namespace

// The selection flag and text are stored before the device check, so they are kept even when
// nothing can be drawn. The cell is composed only if drawErrorTexture reports success. mutex_ is a
// plain std::mutex, held to the end of the call, so nothing called from here may lock it again.
void D3DRender::updateErrorImage(int kind, const QRect& rect, bool selected, const QString& text, int cell) {
    const std::lock_guard<std::mutex> guard(mutex_);
    selected_ = selected;
    overlayText_ = text;
    if (!verifyDevice()) {
        trace("updateErrorImage", QStringLiteral("update error-image error verifyDevice"));
        return;
    }
    if (drawErrorTexture(cell, kind)) {
        frontUpdate(cell, rect, 0, 0, true);
    }
}

bool D3DRender::drawErrorTexture(int cell, int kind) {
    if (!device_ || cell < 0 || cell >= cellCount_ || kind < 0 || kind >= static_cast<int>(statusSizes_.size())) {
        return false;
    }
    // Loading reports nothing back; the result is read from the size below, which loadStatusImage
    // sets only after a successful load.
    loadStatusImage(kind);
    const QSize imageSize = statusSizes_[kind];
    if (imageSize.isEmpty()) {
        trace("drawErrorTexture", QStringLiteral("initErrorTexture failed"));
        return false;
    }
    // A cell without a surface still counts as success, so updateErrorImage goes on to frontUpdate
    // with no image copied.
    if (!cellSurfaces_[cell]) {
        return true;
    }
    // While a converted picture is held, prepareMiniMap prefers it to the zoom texture; dropping
    // it keeps the previous picture out of the mini-map.
    cellPictures_[cell].reset();
    std::shared_ptr<D3DSurface> target = cellSurfaces_[cell];
    // Each side is limited on its own: an 800 x 600 image with a renderer size of 640 x 480 is
    // drawn at 640 x 480, while a 320 x 240 image keeps its size.
    QSize size = clamped(imageSize, rendererSize_);
    // Zoom comes before enlarging. A zoomed cell takes the image at its full size, and the zoom
    // surface is read only after ensureDigitalPtzTexture has had the chance to set it up for that
    // size.
    if (isRegionVisible(cell, 0)) {
        ensureDigitalPtzTexture(cell, imageSize);
        target = digitalPtzSurface_;
        size = imageSize;
        if (!target) {
            trace("drawErrorTexture", QStringLiteral("drawErrorTexture another lpD3DTextureSurface null"));
            return false;
        }
    } else if (isEnlargedCell(cell) && enlargeSurface_) {
        target = enlargeSurface_;
        size = clamped(imageSize, enlargeSize_);
    }
    const D3DResult result = device_->stretchRect(*statusSurfaces_[kind], sizeRect(imageSize), *target, sizeRect(size));
    if (result != platform::kD3DOk) {
        trace("drawErrorTexture", QStringLiteral("drawErrorTexture StretchRect failed: ") + code(result));
    }
    // Records how much of the target holds the image. prepareMiniMap takes this as its source area
    // when the cell has no converted picture, and an empty size hides the mini-map.
    cellDrawSizes_[cell] = size;
    return true;
}

// Tried again on each use until it loads, so an image put in place later still appears.
void D3DRender::loadStatusImage(int kind) {
    // A held surface means the image is loaded already. The kind indexes the arrays unchecked
    // here, as drawErrorTexture has checked its range.
    if (kind == kNoImageKind || statusSurfaces_[kind]) {
        return;
    }
    const QString path = QString::fromLatin1(kStatusImageFiles[kind]);
    QSize size;
    D3DResult result = D3DImage::infoFromFile(path, &size);
    if (result != platform::kD3DOk) {
        trace("loadStatusImage", QStringLiteral("D3DXGetImageInfoFromFile Failed: %1 %2").arg(code(result)).arg(kind));
        return;
    }
    std::shared_ptr<D3DTexture> decoded;
    result = D3DImage::textureFromFile(path, &decoded);
    if (result != platform::kD3DOk) {
        trace("loadStatusImage", QStringLiteral("D3DXCreateTextureFromFile Failed: %1 %2").arg(code(result)).arg(kind));
        return;
    }
    if (loadImageTexture(decoded, &statusTextures_[kind], &statusSurfaces_[kind])) {
        // The size comes from the finished surface, and only on success, so an empty size tells
        // drawErrorTexture that there is no image to draw.
        statusSizes_[kind] = statusSurfaces_[kind]->size();
    }
}

// The decoded image converted into a new YUY2 texture of its size.
bool D3DRender::loadImageTexture(const std::shared_ptr<D3DTexture>& decoded, std::shared_ptr<D3DTexture>* texture,
                                 std::shared_ptr<D3DSurface>* surface) {
    const std::shared_ptr<D3DSurface> image = decoded->getSurfaceLevel(0);
    if (!image) {
        trace("loadImageTexture", QStringLiteral("lpD3DErrorTextureSurface Failed: ") + code(platform::kD3DErrInvalidCall));
        return false;
    }
    const D3DResult result = device_->createTexture(image->width(), image->height(), texture);
    if (result != platform::kD3DOk) {
        trace("loadImageTexture", QStringLiteral("D3DXCreateTexture Failed: ") + code(result));
        return false;
    }
    *surface = (*texture)->getSurfaceLevel(0);
    if (!*surface) {
        trace("loadImageTexture", QStringLiteral("lpD3DImageTextureSurface Failed: ") + code(platform::kD3DErrInvalidCall));
        // Drops the new texture as well, so the caller never keeps a texture without its surface.
        texture->reset();
        return false;
    }
    const D3DResult loaded = device_->loadSurfaceFromSurface(**surface, *image);
    if (loaded != platform::kD3DOk) {
        trace("loadImageTexture", QStringLiteral("D3DXLoadSurfaceFromSurface failed: ") + code(loaded));
    }
    return true;
}

// While the mode is on, updateVisualRange only composes the cell again and ignores its bytes;
// switching it off makes the next call decode a new image.
void D3DRender::setVisualRangeMode(bool on) {
    visualRangeMode_ = on;
}

// Returns 1 when the cell was composed and 0 when the device check, the arguments or the load
// failed.
int D3DRender::updateVisualRange(const uchar* bytes, int count, const QRect& rect, int cell) {
    const std::lock_guard<std::mutex> guard(mutex_);
    if (!verifyDevice()) {
        trace("updateVisualRange", QStringLiteral("update visual error verifyDevice"));
        return 0;
    }
    // Only the first good image is decoded: success switches the mode on, and later calls go
    // straight to frontUpdate. A failed load leaves it off, so the next call tries its own bytes.
    if (!visualRangeMode_) {
        if (bytes == nullptr || count <= 0 ||
            !loadVisualRangeImage(QByteArray(reinterpret_cast<const char*>(bytes), count), cell)) {
            return 0;
        }
        visualRangeMode_ = true;
    }
    frontUpdate(cell, rect, 0, 0, true);
    return 1;
}

bool D3DRender::loadVisualRangeImage(const QByteArray& bytes, int cell) {
    if (cell < 0 || cell >= cellCount_) {
        return false;
    }
    QSize size;
    // Only the image's description is read at this point, so the size can be checked before the
    // whole picture is decoded.
    D3DResult result = D3DImage::infoFromMemory(bytes, &size);
    if (result != platform::kD3DOk) {
        trace("loadVisualRangeImage", QStringLiteral("D3DXGetImageInfoFromFileInMemory Failed: ") + code(result));
        return false;
    }
    // The bytes come from a camera: nothing is sized from an image no picture of this renderer could have.
    if (size.width() > surfaceSize_.width() || size.height() > surfaceSize_.height()) {
        trace("loadVisualRangeImage", QStringLiteral("Visual Range image too large: %1 x %2").arg(size.width()).arg(size.height()));
        return false;
    }
    std::shared_ptr<D3DTexture> decoded;
    result = D3DImage::textureFromMemory(bytes, &decoded);
    if (result != platform::kD3DOk) {
        trace("loadVisualRangeImage", QStringLiteral("D3DXCreateTextureFromFileInMemory Failed: ") + code(result));
        return false;
    }
    // The previous still image is given up only after the new bytes have decoded, so an unreadable
    // or oversized one leaves it in place.
    visualRangeSurface_.reset();
    visualRangeTexture_.reset();
    if (!loadImageTexture(decoded, &visualRangeTexture_, &visualRangeSurface_)) {
        return false;
    }
    const QSize imageSize = visualRangeSurface_->size();
    cellPictures_[cell].reset();
    if (cellSurfaces_[cell]) {
        // Source and target areas are equal, so the image is copied without scaling.
        result = device_->stretchRect(*visualRangeSurface_, sizeRect(imageSize), *cellSurfaces_[cell],
                                      sizeRect(imageSize));
        if (result != platform::kD3DOk) {
            trace("loadVisualRangeImage", QStringLiteral("StretchRect Visual Range failed: ") + code(result));
        }
    }
    cellDrawSizes_[cell] = imageSize;
    return true;
}

// Called by drawFocusPoint at each drawing; it does nothing once the texture is held and tries
// again after a failure.
void D3DRender::loadFocusPoint() {
    if (focusPointTexture_) {
        return;
    }
    const QString path = QString::fromLatin1(kFocusPointFile);
    QSize size;
    D3DResult result = D3DImage::infoFromFile(path, &size);
    if (result != platform::kD3DOk) {
        trace("loadFocusPoint", QStringLiteral("D3DXGetImageInfoFromFile Failed: ") + code(result));
        return;
    }
    // Pixels of the key colour become transparent, and drawTexturedQuad then leaves them out by
    // its alpha limit.
    result = D3DImage::keyedTextureFromFile(path, kFocusPointColourKey, &focusPointTexture_);
    if (result != platform::kD3DOk) {
        trace("loadFocusPoint", QStringLiteral("D3DXCreateTextureFromFile Failed: ") + code(result));
        return;
    }
    focusPointSize_ = size;
}

// Clears what the load-on-demand methods test, so the status images and the marker are read from
// their files again at next use. Sizes are emptied along with the objects they describe. Clearing
// the snapshot buffer makes saveSnapshot return false until renderSnapshot has filled it again.
void D3DRender::releaseZoomAndImageObjects() {
    for (size_t kind = 0; kind < statusTextures_.size(); ++kind) {
        statusSurfaces_[kind].reset();
        statusTextures_[kind].reset();
        statusSizes_[kind] = QSize(0, 0);
    }
    enlargeSurface_.reset();
    enlargeTexture_.reset();
    digitalPtzSurface_.reset();
    digitalPtzTexture_.reset();
    digitalPtzSize_ = QSize(0, 0);
    visualRangeSurface_.reset();
    visualRangeTexture_.reset();
    focusPointTexture_.reset();
    focusPointSize_ = QSize(-1, -1);
    snapshotBuffer_.clear();
}
