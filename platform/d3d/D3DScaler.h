#pragma once

#include <map>
#include <tuple>

#include "D3DSurface.h"
#include "Yuy2PointSampler.h"

struct SwsContext;

namespace platform {

// The stretch step of the surface layer: point sampling from a YUY2 surface into a YUY2 or RGB32 one, from
// an RGB32 or ARGB32 image into a YUY2 one (alpha dropped), BT.601 limited range, or between RGB32 surfaces.
// One scaler context is kept per size pair and target format, so a steady stream makes none; a copy without
// scaling between surfaces of one format is a plain row copy, and a shrink between YUY2 surfaces by a whole
// number in both directions (1920 x 1080 into a 960 x 540 cell) takes every n-th pixel directly, and a YUY2
// picture into an RGB32 one of another size is sampled and converted in one pass (Yuy2PointSampler). Used under
// its device owner's lock.
class D3DScaler {
public:
    D3DScaler() = default;
    ~D3DScaler();
    D3DScaler(const D3DScaler&) = delete;
    D3DScaler& operator=(const D3DScaler&) = delete;

    // Both rectangles must lie inside their surfaces (the caller checks); one side must be YUY2 or both
    // RGB32, and the target must not be ARGB32.
    D3DResult stretch(const D3DSurface& source, const D3DRect& sourceRect, D3DSurface& target,
                      const D3DRect& targetRect);

    size_t contextCount() const { return contexts_.size(); }

private:
    using Key = std::tuple<int, int, int, int, D3DSurface::Format, D3DSurface::Format>;

    SwsContext* contextFor(const Key& key);
    void releaseAll();

    std::map<Key, SwsContext*> contexts_;
    Yuy2PointSampler pointSampler_;
};

} // namespace platform
