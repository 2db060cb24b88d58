#pragma once

#include <QDebug>
#include <QRect>
#include <QString>

#include <cstdint>

#include "D3DResult.h"

// The renderer's debug-output lines and the rectangles it hands to the surface layer.
namespace rendertrace {

inline void trace(const char* method, const QString& text) {
    qDebug().noquote() << QStringLiteral("D3DRender::%1").arg(QLatin1String(method)) << text;
}

inline QString code(platform::D3DResult result) {
    return QString::number(static_cast<uint32_t>(result), 16);
}

// The four numbers of the QRect, taken as a rectangle with exclusive right and bottom.
inline platform::D3DRect exclusiveRect(const QRect& rect) {
    return platform::D3DRect{rect.left(), rect.top(), rect.right(), rect.bottom()};
}

// Where a picture is converted for a cell drawn at exclusiveRect: an odd width takes the scaler's slow
// full-chroma path, so it is widened by the QRect's own last column, which is never presented.
inline platform::D3DRect conversionRect(const QRect& rect) {
    platform::D3DRect area = exclusiveRect(rect);
    if (area.width() > 0 && area.width() % 2 != 0) {
        area.right += 1;
    }
    return area;
}

inline platform::D3DRect sizeRect(QSize size) {
    return platform::D3DRect{0, 0, size.width(), size.height()};
}

} // namespace rendertrace
