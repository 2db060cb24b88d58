#pragma once

#include <memory>

#include "D3DSurface.h"

namespace platform {

// A YUY2 texture with one level; the level's surface is shared with whoever asked for it, as its owner's
// texture and surface fields are released apart.
class D3DTexture {
public:
    // Null when the level cannot be allocated.
    static std::unique_ptr<D3DTexture> create(int width, int height);

    std::shared_ptr<D3DSurface> getSurfaceLevel(int level) const;

private:
    explicit D3DTexture(std::shared_ptr<D3DSurface> level);

    std::shared_ptr<D3DSurface> level_;
};

} // namespace platform
