#pragma once

#include <QFont>
#include <QHash>
#include <QRgb>
#include <QString>

#include <memory>

#include "D3DResult.h"
#include "D3DSurface.h"

class QImage;
class QPainter;
class QTextLayout;

namespace platform {

// The overlay text font: a font of a given pixel height, weight and family, drawn with QPainter on the back
// buffer. Its metrics come from QFontMetrics. A text is laid out once and its layout kept, as the same text
// is drawn again with every picture; it is drawn exactly as QPainter::drawText draws it. Used under its
// owner's drawing lock.
class D3DFont {
public:
    static std::unique_ptr<D3DFont> create(int pixelHeight, int weight, const QString& family);
    ~D3DFont();

    int averageCharWidth() const { return averageCharWidth_; }
    int height() const { return height_; }
    const QFont& font() const { return font_; }
    enum class Clip { None, ToRect };

    // Left and top aligned at the rectangle's corner, lines split at "\n".
    D3DResult drawText(D3DSurface& target, const QString& text, const D3DRect& rect, QRgb colour,
                       Clip clip = Clip::None) const;

private:
    explicit D3DFont(const QFont& font);
    // The text's lines as QPainter::drawText places them left and top aligned; null for what it must lay out
    // itself (right to left, length variants).
    const QTextLayout* layoutFor(const QString& text, const QPainter& painter, QImage& target) const;

    QFont font_;
    mutable QHash<QString, std::shared_ptr<QTextLayout>> layouts_;
    int averageCharWidth_ = 0;
    int height_ = 0;
};

} // namespace platform
