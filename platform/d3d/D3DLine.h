#pragma once

#include <QPointF>
#include <QRgb>
#include <QVector>

#include <memory>

#include "D3DResult.h"
#include "D3DSurface.h"

namespace platform {

// A line drawer of a set width, drawn with QPainter on the back buffer without smoothing.
class D3DLine {
public:
    static std::unique_ptr<D3DLine> create();

    void setWidth(float width) { width_ = width; }
    float width() const { return width_; }
    D3DResult draw(D3DSurface& target, const QVector<QPointF>& points, QRgb colour) const;

private:
    D3DLine() = default;

    float width_ = 1.0F;
};

} // namespace platform
