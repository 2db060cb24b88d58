/*
 * Draws a connected line through a list of points onto an RGB32 surface, with the width set
 * beforehand.
 */
#include "D3DLine.h"

#include <QPainter>
#include <QPen>

namespace platform {

std::unique_ptr<D3DLine> D3DLine::create() {
    return std::unique_ptr<D3DLine>(new D3DLine());
}

D3DResult D3DLine::draw(D3DSurface& target, const QVector<QPointF>& points, QRgb colour) const {
    // One point makes no segment, so at least two are required.
    if (target.format() != D3DSurface::Format::Rgb32 || points.size() < 2) {
        return kD3DErrInvalidCall;
    }
    QPainter painter(&target.image());
    painter.setRenderHint(QPainter::Antialiasing, false);
    QPen pen(QColor::fromRgba(colour));
    pen.setWidthF(width_);
    // Square caps lengthen the line by half its width at both ends: a width of 4 adds 2 pixels
    // beyond each end point.
    pen.setCapStyle(Qt::SquareCap);
    pen.setJoinStyle(Qt::MiterJoin);
    painter.setPen(pen);
    painter.drawPolyline(points.constData(), static_cast<int>(points.size()));
    return kD3DOk;
}

} // namespace platform
