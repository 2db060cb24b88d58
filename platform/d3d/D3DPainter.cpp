/*
 * Paints rectangles, line strips, triangle fans and images onto an RGB32 surface with QPainter.
 * Each operation checks its target first and opens a painter for that one call, so no pen or hint
 * carries over to the next. Colours keep their alpha, so translucent ones blend with what is
 * already there.
 */
#include "D3DPainter.h"

#include <QPainter>
#include <QPainterPath>

namespace platform {

namespace {

bool paintable(const D3DSurface& target) {
    return target.format() == D3DSurface::Format::Rgb32 && !target.image().isNull();
}

// Works on a converted image, so the source keeps its pixels. With a reference of 128, alpha 127
// becomes fully transparent, while 128 passes and still blends by its own alpha.
QImage withAlphaTest(const QImage& image, int alphaReference) {
    QImage tested = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < tested.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(tested.scanLine(y));
        for (int x = 0; x < tested.width(); ++x) {
            if (qAlpha(row[x]) < alphaReference) {
                row[x] = 0;
            }
        }
    }
    return tested;
}

} // namespace

D3DResult D3DPainter::fillRect(D3DSurface& target, const QRect& area, QRgb colour) {
    if (!paintable(target)) {
        return kD3DErrInvalidCall;
    }
    QPainter painter(&target.image());
    painter.fillRect(area, QColor::fromRgba(colour));
    return kD3DOk;
}

D3DResult D3DPainter::drawLineStrip(D3DSurface& target, const QPolygonF& points, QRgb colour) {
    if (!paintable(target) || points.size() < 2) {
        return kD3DErrInvalidCall;
    }
    QPainter painter(&target.image());
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(QColor::fromRgba(colour), 1));
    painter.drawPolyline(points);
    return kD3DOk;
}

D3DResult D3DPainter::fillTriangleFan(D3DSurface& target, const QPolygonF& points, QRgb colour) {
    if (!paintable(target) || points.size() < 3) {
        return kD3DErrInvalidCall;
    }
    // The union, so a pixel that two triangles share is blended once.
    QPainterPath fan;
    // Each triangle joins the first point to two neighbours, so five points give three: 0-1-2,
    // 0-2-3 and 0-3-4. Repeating the first point closes the outline.
    for (qsizetype i = 2; i < points.size(); ++i) {
        QPainterPath triangle;
        triangle.addPolygon(QPolygonF({points[0], points[i - 1], points[i], points[0]}));
        fan = fan.united(triangle);
    }
    QPainter painter(&target.image());
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.fillPath(fan, QColor::fromRgba(colour));
    return kD3DOk;
}

D3DResult D3DPainter::drawImage(D3DSurface& target, const D3DSurface& image, const QRect& area, int alphaReference) {
    // Only the target must be RGB32; the image may have another format, as the alpha test converts
    // it.
    if (!paintable(target) || image.image().isNull()) {
        return kD3DErrInvalidCall;
    }
    QPainter painter(&target.image());
    // The image is scaled to fill the area when their sizes differ.
    painter.drawImage(area, withAlphaTest(image.image(), alphaReference));
    return kD3DOk;
}

} // namespace platform
