#include "D3DFont.h"

#include <QFontMetrics>
#include <QPainter>

namespace platform {

D3DFont::D3DFont(const QFont& font) : font_(font) {
    const QFontMetrics metrics(font_);
    averageCharWidth_ = metrics.averageCharWidth();
    height_ = metrics.height();
}

std::unique_ptr<D3DFont> D3DFont::create(int pixelHeight, int weight, const QString& family) {
    if (pixelHeight <= 0) {
        return nullptr;
    }
    QFont font(family);
    font.setPixelSize(pixelHeight);
    font.setWeight(static_cast<QFont::Weight>(weight));
    font.setItalic(false);
    return std::unique_ptr<D3DFont>(new D3DFont(font));
}

D3DResult D3DFont::drawText(D3DSurface& target, const QString& text, const D3DRect& rect, QRgb colour,
                            Clip clip) const {
    if (target.format() != D3DSurface::Format::Rgb32) {
        return kD3DErrInvalidCall;
    }
    QPainter painter(&target.image());
    painter.setFont(font_);
    painter.setPen(QColor::fromRgba(colour));
    const QRect area(rect.left, rect.top, qMax(rect.width(), 1), qMax(rect.height(), 1));
    if (clip == Clip::ToRect) {
        painter.setClipRect(area);
    }
    painter.drawText(area, Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, text);
    return kD3DOk;
}

} // namespace platform
