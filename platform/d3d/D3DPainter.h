#pragma once

#include <QPolygonF>
#include <QRect>
#include <QRgb>

#include "D3DResult.h"
#include "D3DSurface.h"

namespace platform {

// The drawing primitives of the surface layer on the back buffer (an RGB32 surface), through QPainter without
// smoothing, each blended over what is there with its colour's alpha: filled rectangles, line strips,
// triangle fans and images with an alpha test. A pixel belongs to a shape when its centre does, so a
// rectangle from (x0, y0) to (x1, y1) covers x0 .. x1 - 1 and y0 .. y1 - 1. Holds no state.
class D3DPainter {
public:
    static D3DResult fillRect(D3DSurface& target, const QRect& area, QRgb colour);
    static D3DResult drawLineStrip(D3DSurface& target, const QPolygonF& points, QRgb colour);
    // Triangles (p0, p1, p2), (p0, p2, p3) ... as one shape.
    static D3DResult fillTriangleFan(D3DSurface& target, const QPolygonF& points, QRgb colour);
    // The RGB32 or ARGB32 image drawn into the area; pixels whose alpha is below the reference are left out.
    static D3DResult drawImage(D3DSurface& target, const D3DSurface& image, const QRect& area, int alphaReference);
};

} // namespace platform
