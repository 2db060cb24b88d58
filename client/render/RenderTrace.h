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

inline platform::D3DRect sizeRect(QSize size) {
    return platform::D3DRect{0, 0, size.width(), size.height()};
}

} // namespace rendertrace
