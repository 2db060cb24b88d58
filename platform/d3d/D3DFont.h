#pragma once

#include <QFont>
#include <QRgb>
#include <QString>

#include <memory>

#include "D3DResult.h"
#include "D3DSurface.h"

namespace platform {

// The overlay text font: a font of a given pixel height, weight and family, drawn with QPainter on the back
// buffer. Its metrics come from QFontMetrics.
class D3DFont {
public:
    static std::unique_ptr<D3DFont> create(int pixelHeight, int weight, const QString& family);

    int averageCharWidth() const { return averageCharWidth_; }
    int height() const { return height_; }
    const QFont& font() const { return font_; }
    enum class Clip { None, ToRect };

    // Left and top aligned at the rectangle's corner, lines split at "\n".
    D3DResult drawText(D3DSurface& target, const QString& text, const D3DRect& rect, QRgb colour,
                       Clip clip = Clip::None) const;

private:
    explicit D3DFont(const QFont& font);

    QFont font_;
    int averageCharWidth_ = 0;
    int height_ = 0;
};

} // namespace platform
