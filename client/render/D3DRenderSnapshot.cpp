// The renderer's pictures that never reach the screen: snapshots of a whole wall and stamped frames for the
// clip export, both composed in the back buffer without a present.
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
    if (device_ && backBuffer_ && device_->beginScene() == platform::kD3DOk) {
        fillRect(0, 0, info.width, info.height, QColor(Qt::black));
        device_->endScene();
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
    // The picture is locked in the offscreen surface and read back from the back buffer at the same place:
    // a size either cannot hold is refused at the first lock.
    uint8_t* bits = nullptr;
    int pitch = 0;
    if (picture == nullptr || out == nullptr || !backBuffer_->contains(area) ||
        offscreenSurface_->lockRect(area, &bits, &pitch) != platform::kD3DOk) {
        trace("renderFrameToBuffer", QStringLiteral("Error: LockRect failed. (D3DERR_INVALIDCALL)"));
        return;
    }
    copyRows(picture, width * 2, bits, pitch, width * 2, height);
    if (device_->beginScene() != platform::kD3DOk) {
        return;
    }
    device_->stretchRect(*offscreenSurface_, area, *backBuffer_, area);
    if (stamp && font_) {
        // A dark shadow one pixel up and left of the green text.
        font_->drawText(*backBuffer_, text, D3DRect{9, 9, width - 10, height - 10}, kStampShadow,
                        platform::D3DFont::Clip::ToRect);
        font_->drawText(*backBuffer_, text, D3DRect{10, 10, width - 10, height - 10}, kStampGreen,
                        platform::D3DFont::Clip::ToRect);
    }
    device_->endScene();
    if (backBuffer_->lockRect(area, &bits, &pitch) != platform::kD3DOk) {
        trace("renderFrameToBuffer", QStringLiteral("Error: BackbufferLockRect failed. (D3DERR_INVALIDCALL)"));
        return;
    }
    // Rows bottom-up: the top row of the picture is the last row of out.
    const int rowBytes = width * 4;
    for (int row = 0; row < height; ++row) {
        std::memcpy(out + static_cast<ptrdiff_t>(height - 1 - row) * rowBytes,
                    bits + static_cast<ptrdiff_t>(row) * pitch, static_cast<size_t>(rowBytes));
    }
}
