// The renderer's digital zoom (one zoomed cell with a texture of its own) and enlarge (one cell kept at the
// full display size).
#include "render/D3DRender.h"

#include "D3DDevice.h"
#include "D3DSurface.h"
#include "D3DTexture.h"
#include "render/D3DRenderRegions.h"
#include "render/RenderTrace.h"

using platform::D3DRect;
using platform::D3DResult;
using rendertrace::code;
using rendertrace::sizeRect;
using rendertrace::trace;

void D3DRender::setCellRegionContent(int cell, int region, const VideoOverlayItem& item) {
    const std::lock_guard<std::mutex> guard(mutex_);
    if (cell < 0 || cell >= cellCount_ || region < 0 || region >= kCellRegions) {
        return;
    }
    if (region == 0) {
        const bool wasVisible = cellOverlays_[cell][0].visible;
        if (item.visible && !wasVisible) {
            copyTextureToDPtz(cell);
        } else if (!item.visible && wasVisible) {
            copyDPtzToTexture(cell);
            digitalPtzCell_ = -1;
        }
    }
    cellOverlays_[cell][region] = item;
}

void D3DRender::setEnlargeCell(int cell) {
    const std::lock_guard<std::mutex> guard(mutex_);
    if (!enlargeSupport_ || cell == enlargedCell_ || cell < -1 || cell >= cellCount_) {
        return;
    }
    copyEnlargeToTexture(enlargedCell_);
    if (cell != -1) {
        copyTextureToEnlarge(cell);
    }
    enlargedCell_ = cell;
}

// Only recreated when the size asked for exceeds it; the cell it is made for becomes the zoomed cell.
bool D3DRender::ensureDigitalPtzTexture(int cell, QSize size) {
    if (digitalPtzSurface_ && size.width() <= digitalPtzSize_.width() && size.height() <= digitalPtzSize_.height()) {
        digitalPtzCell_ = cell;
        return true;
    }
    digitalPtzSurface_.reset();
    digitalPtzTexture_.reset();
    digitalPtzSize_ = QSize(0, 0);
    digitalPtzCell_ = -1;
    if (!device_) {
        return false;
    }
    const D3DResult result = device_->createTexture(size.width(), size.height(), &digitalPtzTexture_);
    if (result != platform::kD3DOk) {
        trace("ensureDigitalPtzTexture", QStringLiteral("D3DXCreateTexture Failed DPTZ1: ") + code(result));
        return false;
    }
    digitalPtzSurface_ = digitalPtzTexture_->getSurfaceLevel(0);
    if (!digitalPtzSurface_) {
        trace("ensureDigitalPtzTexture", QStringLiteral("GetSurfaceLevel Failed DPTZ: ") +
                                             code(platform::kD3DErrInvalidCall));
        return false;
    }
    digitalPtzSize_ = size;
    digitalPtzCell_ = cell;
    return true;
}

void D3DRender::copyTextureToDPtz(int cell) {
    const QSize drawSize = cellDrawSizes_[cell];
    const std::shared_ptr<platform::D3DSurface> source = isEnlargedCell(cell) ? enlargeSurface_ : cellSurfaces_[cell];
    // The cell's converted picture stays the zoomed cell's picture until a new one comes.
    if (!ensureDigitalPtzTexture(cell, drawSize) || !source || drawSize.isEmpty() || cellPictures_[cell]) {
        return;
    }
    const D3DResult result =
        device_->stretchRect(*source, sizeRect(drawSize), *digitalPtzSurface_, sizeRect(drawSize));
    if (result != platform::kD3DOk) {
        trace("copyTextureToDPtz", QStringLiteral("copyTextureToDPtz StretchRect failed: ") + code(result));
    }
}

void D3DRender::copyDPtzToTexture(int cell) {
    const bool enlarged = isEnlargedCell(cell);
    const std::shared_ptr<platform::D3DSurface> target = enlarged ? enlargeSurface_ : cellSurfaces_[cell];
    const QSize drawSize = cellDrawSizes_[cell];
    if (!device_ || !digitalPtzSurface_ || !target || drawSize.isEmpty()) {
        return;
    }
    const QSize size = clamped(drawSize, enlarged ? enlargeSize_ : rendererSize_);
    cellDrawSizes_[cell] = size;
    if (cellPictures_[cell]) {
        // No picture came while zoomed: the cell's own picture still holds it.
        return;
    }
    const D3DResult result = device_->stretchRect(*digitalPtzSurface_, sizeRect(drawSize), *target, sizeRect(size));
    if (result != platform::kD3DOk) {
        trace("copyDPtzToTexture", QStringLiteral("copyDPtzToTexture StretchRect failed: ") + code(result));
    }
}

void D3DRender::copyEnlargeToTexture(int cell) {
    if (cell < 0 || cell == digitalPtzCell_ || !device_ || !enlargeSurface_ || !cellSurfaces_[cell] ||
        cellDrawSizes_[cell].isEmpty()) {
        return;
    }
    const QSize size = clamped(cellDrawSizes_[cell], rendererSize_);
    if (!cellPictures_[cell]) {
        // Otherwise no picture came while enlarged: the cell's own picture still holds it.
        const D3DResult result = device_->stretchRect(*enlargeSurface_, sizeRect(cellDrawSizes_[cell]),
                                                      *cellSurfaces_[cell], sizeRect(size));
        if (result != platform::kD3DOk) {
            trace("copyEnlargeToTexture", QStringLiteral("copyEnlargeToTexture StretchRect failed: ") + code(result));
        }
    }
    cellDrawSizes_[cell] = size;
}

void D3DRender::copyTextureToEnlarge(int cell) {
    if (cell == digitalPtzCell_ || !device_ || !enlargeSurface_ || !cellSurfaces_[cell] ||
        cellDrawSizes_[cell].isEmpty()) {
        return;
    }
    if (cellPictures_[cell]) {
        // The cell's converted picture stays the enlarged cell's picture until a new one comes.
        return;
    }
    const D3DRect area = sizeRect(cellDrawSizes_[cell]);
    const D3DResult result = device_->stretchRect(*cellSurfaces_[cell], area, *enlargeSurface_, area);
    if (result != platform::kD3DOk) {
        trace("copyTextureToEnlarge", QStringLiteral("copyTextureToEnlarge StretchRect failed: ") + code(result));
    }
}

// The part of the cell's picture the back buffer shows: all of it, or the zoomed part.
D3DRect D3DRender::zoomSourceRect(int cell, QSize drawSize) const {
    const VideoOverlayItem& zoom = cellOverlays_[cell][0];
    if (!zoom.visible) {
        return sizeRect(drawSize);
    }
    const QPointF origin = zoom.param1.toPointF();
    const QPointF extent = zoom.param2.toPointF();
    const int left = static_cast<int>(drawSize.width() * origin.x());
    const int top = static_cast<int>(drawSize.height() * origin.y());
    return D3DRect{left, top, static_cast<int>(drawSize.width() * extent.x() + left),
                   static_cast<int>(drawSize.height() * extent.y() + top)};
}
