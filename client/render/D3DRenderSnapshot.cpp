// The renderer's pictures that never reach the screen: snapshots of a whole wall and stamped frames for the
// clip export, each composed in a picture of its own, as the back buffer is what the window shows.
#include "render/D3DRender.h"

#include <cstring>

#include "D3DDevice.h"
#include "D3DFont.h"
#include "D3DImage.h"
#include "D3DSurface.h"
#include "D3DTexture.h"
#include "render/RenderTrace.h"

using platform::D3DImage;
using platform::D3DRect;
using platform::D3DResult;
using rendertrace::trace;

namespace {

constexpr QRgb kStampShadow = 0xFF323232;
constexpr QRgb kStampGreen = 0xFF00FF00;

void copyRows(const uint8_t* source, int sourcePitch, uint8_t* target, int targetPitch, int rowBytes, int rows) {
    for (int row = 0; row < rows; ++row) {
        std::memcpy(target + static_cast<ptrdiff_t>(row) * targetPitch,
                    source + static_cast<ptrdiff_t>(row) * sourcePitch, static_cast<size_t>(rowBytes));
    }
}

} // namespace

bool D3DRender::renderSnapshot(const SnapshotInfo& info) {
    const std::lock_guard<std::mutex> guard(mutex_);
    snapshotBuffer_.clear();
    // The cells are composed as on the screen, into a black picture of the back buffer's size.
    const std::shared_ptr<platform::D3DSurface> front = backBuffer_;
    if (front) {
        backBuffer_ = platform::D3DSurface::create(platform::D3DSurface::Format::Rgb32, front->width(),
                                                   front->height());
    }
    for (const RenderCellInfo& cell : info.cells) {
        selected_ = cell.selected;
        overlayText_ = cell.text;
        frontUpdate(cell.cell, cell.rect, 0, 0, false);
    }
    const D3DResult result =
        backBuffer_ ? D3DImage::saveSurfaceToMemory(*backBuffer_, D3DRect{0, 0, info.width, info.height},
                                                    D3DImage::kJpeg, &snapshotBuffer_)
                    : platform::kD3DErrInvalidCall;
    backBuffer_ = front;
    if (result != platform::kD3DOk) {
        snapshotBuffer_.clear();
        trace("renderSnapshot", QStringLiteral("D3DXSaveSurfaceToFileInMemory Failed"));
        return false;
    }
    return true;
}

bool D3DRender::saveSnapshot(const SnapshotInfo& info) {
    const std::lock_guard<std::mutex> guard(mutex_);
    if (snapshotBuffer_.isEmpty()) {
        return false;
    }
    std::shared_ptr<platform::D3DTexture> texture;
    if (D3DImage::textureFromMemory(snapshotBuffer_, &texture) != platform::kD3DOk) {
        trace("saveSnapshot", QStringLiteral("D3DXCreateTextureFromFileInMemory Failed"));
        return false;
    }
    if (D3DImage::saveTextureToFile(info.fileName, info.imageFormat, *texture) != platform::kD3DOk) {
        trace("saveSnapshot", QStringLiteral("D3DXSaveTextureToFile Failed"));
        return false;
    }
    snapshotBuffer_.clear();
    return true;
}

void D3DRender::renderFrameToBuffer(const uchar* picture, uchar* out, int width, int height, const QString& text,
                                    bool stamp) {
    const std::lock_guard<std::mutex> guard(mutex_);
    if (!device_ || !offscreenSurface_ || !backBuffer_) {
        trace("renderFrameToBuffer", QStringLiteral("renderFrameToBuffer D3D not ready"));
        return;
    }
    const D3DRect area{0, 0, width, height};
    // The picture is locked in the offscreen surface and stamped in a picture of its size: a size the
    // offscreen surface or the back buffer cannot hold is refused.
    uint8_t* bits = nullptr;
    int pitch = 0;
    if (picture == nullptr || out == nullptr || !backBuffer_->contains(area) ||
        offscreenSurface_->lockRect(area, &bits, &pitch) != platform::kD3DOk) {
        trace("renderFrameToBuffer", QStringLiteral("Error: LockRect failed. (D3DERR_INVALIDCALL)"));
        return;
    }
    copyRows(picture, width * 2, bits, pitch, width * 2, height);
    if (!exportFrame_ || exportFrame_->width() != width || exportFrame_->height() != height) {
        exportFrame_ = platform::D3DSurface::create(platform::D3DSurface::Format::Rgb32, width, height);
    }
    if (!exportFrame_ || device_->beginScene() != platform::kD3DOk) {
        return;
    }
    device_->stretchRect(*offscreenSurface_, area, *exportFrame_, area);
    if (stamp && font_) {
        // A dark shadow one pixel up and left of the green text.
        font_->drawText(*exportFrame_, text, D3DRect{9, 9, width - 10, height - 10}, kStampShadow,
                        platform::D3DFont::Clip::ToRect);
        font_->drawText(*exportFrame_, text, D3DRect{10, 10, width - 10, height - 10}, kStampGreen,
                        platform::D3DFont::Clip::ToRect);
    }
    device_->endScene();
    // Rows bottom-up: the top row of the picture is the last row of out.
    const int rowBytes = width * 4;
    for (int row = 0; row < height; ++row) {
        std::memcpy(out + static_cast<ptrdiff_t>(height - 1 - row) * rowBytes,
                    exportFrame_->bits() + static_cast<ptrdiff_t>(row) * exportFrame_->pitch(),
                    static_cast<size_t>(rowBytes));
    }
}
