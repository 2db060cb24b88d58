#pragma once

#include <memory>

#include "D3DSurface.h"

namespace platform {

// A texture with one level (YUY2 for pictures, RGB32 or ARGB32 for decoded images); the level's surface is
// shared with whoever asked for it, as its owner's texture and surface fields are released apart.
class D3DTexture {
public:
    // Null when the level cannot be allocated.
    // A YUY2 texture.
    static std::unique_ptr<D3DTexture> create(int width, int height);
    // A texture whose level is the surface; null for a null surface.
    static std::unique_ptr<D3DTexture> fromSurface(std::unique_ptr<D3DSurface> level);

    std::shared_ptr<D3DSurface> getSurfaceLevel(int level) const;

private:
    explicit D3DTexture(std::shared_ptr<D3DSurface> level);

    std::shared_ptr<D3DSurface> level_;
};

} // namespace platform
