/*
 * Passes drawing calls on to the bound D3DRender through an atomic pointer, so binding on one
 * thread and drawing on another do not race on the pointer itself. While nothing is bound, calls
 * are dropped and updateVisualRange() returns 0.
 */
#include "setup/camera/D3DPreviewRenderer.h"

#include "render/D3DRender.h"
#include "setup/SetupAreaOwner.h"

CameraPreviewRenderer* D3DPreviewRenderer::bindToSetupArea() {
    SetupAreaOwner* owner = SetupAreaOwner::ofMainWindow();
    // Without a setup area this binds null, which also lets go of a renderer bound earlier.
    bind(owner != nullptr ? owner->getD3DRender() : nullptr);
    return boundRenderer() != nullptr ? this : nullptr;
}

void D3DPreviewRenderer::update(const uchar* picture, int width, int height, const QRect& rect, bool selected,
                                const QString& text, int cell) {
    // Loaded once into a local, as in the other calls, so that the null test and the call use the
    // same pointer even if bind() runs in between.
    if (D3DRender* renderer = bound.load()) {
        renderer->update(picture, width, height, rect, selected, text, cell);
    }
}

void D3DPreviewRenderer::updateErrorImage(int image, const QRect& rect, bool selected, const QString& text,
                                          int cell) {
    if (D3DRender* renderer = bound.load()) {
        renderer->updateErrorImage(image, rect, selected, text, cell);
    }
}

int D3DPreviewRenderer::updateVisualRange(const uchar* bytes, int count, const QRect& rect, int cell) {
    D3DRender* renderer = bound.load();
    return renderer != nullptr ? renderer->updateVisualRange(bytes, count, rect, cell) : 0;
}

void D3DPreviewRenderer::setVisualRangeMode(bool on) {
    if (D3DRender* renderer = bound.load()) {
        renderer->setVisualRangeMode(on);
    }
}

void D3DPreviewRenderer::setRegionDrawing(bool on) {
    if (D3DRender* renderer = bound.load()) {
        renderer->setRegionDrawing(on);
    }
}

void D3DPreviewRenderer::setRegionContent(int slot, const VideoOverlayItem& item) {
    if (D3DRender* renderer = bound.load()) {
        renderer->setRegionContent(slot, item);
    }
}
