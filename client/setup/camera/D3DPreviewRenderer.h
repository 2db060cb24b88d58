#pragma once

#include <atomic>

#include "setup/camera/CameraPreviewRenderer.h"

class D3DRender;

// The camera setting page's drawing on the main window's renderer, which it follows through the setup area:
// each call goes to the renderer bound last, and to none while none is bound. Binding happens on the GUI
// thread; the calls come from it and from the preview stream's callback thread.
class D3DPreviewRenderer : public CameraPreviewRenderer {
public:
    void bind(D3DRender* renderer) { bound = renderer; }
    D3DRender* boundRenderer() const { return bound; }
    // Binds the renderer of the main window's setup area; this object, or null when there is none.
    CameraPreviewRenderer* bindToSetupArea();

    void update(const uchar* picture, int width, int height, const QRect& rect, bool selected, const QString& text,
                int cell) override;
    void updateErrorImage(int image, const QRect& rect, bool selected, const QString& text, int cell) override;
    int updateVisualRange(const uchar* bytes, int count, const QRect& rect, int cell) override;
    void setVisualRangeMode(bool on) override;
    void setRegionDrawing(bool on) override;
    void setRegionContent(int slot, const VideoOverlayItem& item) override;

private:
    std::atomic<D3DRender*> bound{nullptr};
};
