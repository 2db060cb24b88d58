/*
 * Wraps one surface as a texture and hands it out under shared ownership, so a surface still held
 * by a caller outlives the texture.
 */
#include "D3DTexture.h"

namespace platform {

D3DTexture::D3DTexture(std::shared_ptr<D3DSurface> level) : level_(std::move(level)) {}

std::unique_ptr<D3DTexture> D3DTexture::create(int width, int height) {
    return fromSurface(D3DSurface::create(D3DSurface::Format::Yuy2, width, height));
}

std::unique_ptr<D3DTexture> D3DTexture::fromSurface(std::unique_ptr<D3DSurface> level) {
    if (!level) {
        return nullptr;
    }
    return std::unique_ptr<D3DTexture>(new D3DTexture(std::move(level)));
}

std::shared_ptr<D3DSurface> D3DTexture::getSurfaceLevel(int level) const {
    // Any level but 0 yields null.
    return level == 0 ? level_ : nullptr;
}

} // namespace platform
