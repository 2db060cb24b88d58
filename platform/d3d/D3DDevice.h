#pragma once

#include <QSize>

#include <memory>
#include <mutex>

#include "D3DResult.h"
#include "D3DScaler.h"
#include "D3DSurface.h"
#include "D3DTexture.h"

class QWidget;

namespace platform {

class D3DWindow;

// One device per window: the back buffer (an RGB32 image of at least the screen size, never cleared between
// frames), the surfaces and textures made from it, the stretch step between them and the present to the
// window. The back buffer is the window's front picture itself: what is drawn into it is drawn under
// lockBackBuffer(), and a present only tells the window which area to show. Made by Direct3D; used under its
// owner's drawing lock, from whichever thread holds it.
class D3DDevice {
public:
    // The states a test makes TestCooperativeLevel report for a window's device; a new device for the window
    // forgets it.
    static void injectCooperativeLevel(const QWidget* window, D3DResult state);
    // Tests make every larger offscreen surface fail, as video memory that runs short; QSize() lifts it.
    static void setOffscreenSurfaceLimitForTests(QSize largest);

    D3DDevice(D3DWindow& window, QSize backBufferSize);
    D3DDevice(const D3DDevice&) = delete;
    D3DDevice& operator=(const D3DDevice&) = delete;

    // False when the back buffer could not be allocated.
    bool isValid() const { return backBuffer_ != nullptr; }

    D3DResult testCooperativeLevel() const;
    std::shared_ptr<D3DSurface> getBackBuffer() const { return backBuffer_; }
    // Held while drawing into the back buffer, which the window's repaints read.
    std::unique_lock<std::mutex> lockBackBuffer();
    D3DResult createOffscreenPlainSurface(int width, int height, std::shared_ptr<D3DSurface>* surface);
    // A YUY2 texture.
    D3DResult createTexture(int width, int height, std::shared_ptr<D3DTexture>* texture);
    // The whole source (a decoded image or a YUY2 picture) into the whole YUY2 target, converted and scaled.
    D3DResult loadSurfaceFromSurface(D3DSurface& target, const D3DSurface& source);
    // Point-sampled copy of a YUY2 source rectangle onto the target rectangle (a surface or the back buffer).
    D3DResult stretchRect(const D3DSurface& source, const D3DRect& sourceRect, D3DSurface& target,
                          const D3DRect& targetRect);
    D3DResult beginScene();
    D3DResult endScene();
    // The back buffer's source rectangle is shown at the same place of the window: they must be alike.
    D3DResult present(const D3DRect& source, const D3DRect& destination);

private:
    static QSize offscreenSurfaceLimit();

    D3DWindow& window_;
    std::shared_ptr<D3DSurface> backBuffer_;
    D3DScaler scaler_;
    bool inScene_ = false;
};

} // namespace platform
