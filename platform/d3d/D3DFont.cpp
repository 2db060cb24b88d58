#include "D3DFont.h"

#include <QFontMetrics>
#include <QPainter>
#include <QTextLayout>

#include <cmath>

namespace platform {

namespace {

// More texts than a wall shows at once: the cache starts again.
constexpr qsizetype kMaxLayouts = 256;
constexpr QChar kLengthVariantSeparator(0x9c);

// drawText's own preparation without tab expansion: line feeds break lines, returns and tabs are spaces.
QString preparedText(const QString& text) {
    QString prepared = text;
    for (QChar& character : prepared) {
        if (character == u'\n') {
            character = QChar::LineSeparator;
        } else if (character == u'\r' || character == u'\t') {
            character = u' ';
        }
    }
    return prepared;
}

} // namespace

D3DFont::~D3DFont() = default;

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
    const QTextLayout* layout = layoutFor(text, painter, target.image());
    if (layout == nullptr) {
        painter.drawText(area, Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, text);
        return kD3DOk;
    }
    for (int line = 0; line < layout->lineCount(); ++line) {
        layout->lineAt(line).draw(&painter, area.topLeft());
    }
    return kD3DOk;
}

const QTextLayout* D3DFont::layoutFor(const QString& text, const QPainter& painter, QImage& target) const {
    if (text.isEmpty() || painter.layoutDirection() == Qt::RightToLeft || text.contains(kLengthVariantSeparator)) {
        return nullptr;
    }
    const auto found = layouts_.constFind(text);
    if (found != layouts_.constEnd()) {
        return found->get();
    }
    if (layouts_.size() >= kMaxLayouts) {
        layouts_.clear();
    }
    auto layout = std::make_shared<QTextLayout>(preparedText(text), painter.font(), &target);
    QTextOption option;
    option.setTextDirection(painter.layoutDirection());
    option.setAlignment(Qt::AlignLeft);
    layout->setTextOption(option);
    layout->setCacheEnabled(true);
    // Lines on whole pixels, the font's leading between them, as drawText stacks them.
    const qreal leading = QFontMetricsF(painter.font()).leading();
    qreal height = -leading;
    layout->beginLayout();
    for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
        line.setLineWidth(0x01000000);
        height = std::ceil(height + leading);
        line.setPosition(QPointF(0, height));
        height += line.ascent() + line.descent();
    }
    layout->endLayout();
    return layouts_.insert(text, std::move(layout))->get();
}

} // namespace platform
