/*
 * Ties a window's front picture, used as the back buffer, to the scaler and to the creation of
 * surfaces and textures. A picture is loaded into a YUY2 surface, stretched onto the back buffer
 * and then shown through the window. Two process-wide test settings, each under its own mutex, can
 * override the reported device state and the largest offscreen surface.
 */
#include "D3DDevice.h"

#include <map>
#include <mutex>

#include "D3DWindow.h"

namespace platform {

namespace {

// Guards the map below, which is keyed by widget address; the pointer serves only as a key and is
// not followed here.
std::mutex injectedMutex;
std::map<const void*, D3DResult>& injectedStates() {
    static std::map<const void*, D3DResult> states;
    return states;
}

std::mutex limitMutex;
// A default QSize is invalid (-1 by -1), which stands for no limit.
QSize offscreenLimit;

} // namespace

void D3DDevice::setOffscreenSurfaceLimitForTests(QSize largest) {
    const std::lock_guard<std::mutex> guard(limitMutex);
    offscreenLimit = largest;
}

QSize D3DDevice::offscreenSurfaceLimit() {
    const std::lock_guard<std::mutex> guard(limitMutex);
    return offscreenLimit;
}

void D3DDevice::injectCooperativeLevel(const QWidget* window, D3DResult state) {
    const std::lock_guard<std::mutex> guard(injectedMutex);
    injectedStates()[window] = state;
}

// Dropping the injected state first lets a replacement device report kD3DOk again. The back buffer
// may come back null, which isValid() reports.
D3DDevice::D3DDevice(D3DWindow& window, QSize backBufferSize) : window_(window) {
    {
        const std::lock_guard<std::mutex> guard(injectedMutex);
        injectedStates().erase(window.widgetKey());
    }
    backBuffer_ = window_.sharedFront(backBufferSize);
}

std::unique_lock<std::mutex> D3DDevice::lockBackBuffer() {
    return window_.lockFront();
}

D3DResult D3DDevice::testCooperativeLevel() const {
    const std::lock_guard<std::mutex> guard(injectedMutex);
    const auto found = injectedStates().find(window_.widgetKey());
    return found == injectedStates().end() ? kD3DOk : found->second;
}

D3DResult D3DDevice::createOffscreenPlainSurface(int width, int height, std::shared_ptr<D3DSurface>* surface) {
    const QSize limit = offscreenSurfaceLimit();
    // Either side alone can exceed the limit: with 1920 by 1080, a surface of 1280 by 1200 is
    // refused for its height. The caller's old surface is released then, so it can't be mistaken
    // for a new one.
    if (limit.isValid() && (width > limit.width() || height > limit.height())) {
        surface->reset();
        return kD3DErrOutOfVideoMemory;
    }
    *surface = D3DSurface::create(D3DSurface::Format::Yuy2, width, height);
    return *surface ? kD3DOk : kD3DErrOutOfVideoMemory;
}

D3DResult D3DDevice::createTexture(int width, int height, std::shared_ptr<D3DTexture>* texture) {
    *texture = D3DTexture::create(width, height);
    return *texture ? kD3DOk : kD3DErrOutOfVideoMemory;
}

D3DResult D3DDevice::loadSurfaceFromSurface(D3DSurface& target, const D3DSurface& source) {
    // Both rectangles are built from the surfaces' own sizes, so the bounds check of stretchRect
    // is not needed.
    return scaler_.stretch(source, D3DRect{0, 0, source.width(), source.height()}, target,
                           D3DRect{0, 0, target.width(), target.height()});
}

D3DResult D3DDevice::stretchRect(const D3DSurface& source, const D3DRect& sourceRect, D3DSurface& target,
                                 const D3DRect& targetRect) {
    if (!source.contains(sourceRect) || !target.contains(targetRect)) {
        return kD3DErrInvalidCall;
    }
    return scaler_.stretch(source, sourceRect, target, targetRect);
}

// Begin and end must alternate: a second begin, or an end without a begin, is refused and leaves
// the flag as it was.
D3DResult D3DDevice::beginScene() {
    if (inScene_) {
        return kD3DErrInvalidCall;
    }
    inScene_ = true;
    return kD3DOk;
}

D3DResult D3DDevice::endScene() {
    if (!inScene_) {
        return kD3DErrInvalidCall;
    }
    inScene_ = false;
    return kD3DOk;
}

D3DResult D3DDevice::present(const D3DRect& source, const D3DRect& destination) {
    // Only the source needs a bounds check, as the destination must equal it. A source at left 0
    // with a destination at left 10 is refused even when their sizes match.
    if (!backBuffer_->contains(source) || source.left != destination.left || source.top != destination.top ||
        source.width() != destination.width() || source.height() != destination.height()) {
        return kD3DErrInvalidCall;
    }
    window_.present(*backBuffer_, destination);
    return kD3DOk;
}

} // namespace platform
