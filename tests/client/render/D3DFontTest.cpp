// The overlay font keeps each text's layout and draws it pixel for pixel as QPainter::drawText does, for the
// first drawing and the ones that reuse the layout.
#include <gtest/gtest.h>

#include <QPainter>

#include "D3DFont.h"
#include "D3DSurface.h"

namespace {

using platform::D3DFont;
using platform::D3DRect;
using platform::D3DSurface;

constexpr QRgb kGreen = 0xFF00FF00;

// A background of every shade, so each blended text pixel shows the blend.
std::unique_ptr<D3DSurface> patterned() {
    auto surface = D3DSurface::create(D3DSurface::Format::Rgb32, 240, 120);
    for (int y = 0; y < surface->height(); ++y) {
        for (int x = 0; x < surface->width(); ++x) {
            surface->image().setPixel(x, y, qRgb((x * 7) % 256, (y * 5 + x) % 256, (x * y) % 256));
        }
    }
    return surface;
}

QImage drawnByPainter(const D3DFont& font, const QString& text, const QRect& area, bool clip) {
    QImage image = patterned()->image();
    QPainter painter(&image);
    painter.setFont(font.font());
    painter.setPen(QColor::fromRgba(kGreen));
    if (clip) {
        painter.setClipRect(area);
    }
    painter.drawText(area, Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, text);
    return image;
}

TEST(D3DFontTest, KeptLayoutsDrawWhatDrawTextDraws) {
    const QStringList texts = {
        QStringLiteral("CAM 01"),
        QStringLiteral("CAM 01\nCamera 01 entrance"),
        QStringLiteral("first\n\nthird line"),
        QStringLiteral("tab\there\r\nnext  "),
        QStringLiteral("  leading spaces, gj|\u00c9"),
        QStringLiteral("\u0643\u0627\u0645\u064a\u0631\u0627 \u0661\nCAM 02"),
        QStringLiteral("\u6444\u50cf\u673a 03\n\u0395\u03af\u03c3\u03bf\u03b4\u03bf\u03c2"),
        QStringLiteral("ends with a break\n"),
    };
    for (const QString& family : {QStringLiteral("DejaVu Sans Mono"), QStringLiteral("Roboto")}) {
        const auto font = D3DFont::create(18, 400, family);
        ASSERT_TRUE(font);
        for (const QString& text : texts) {
            for (const bool clip : {false, true}) {
                const QRect area(3, 5, 90, 30);
                const QImage expected = drawnByPainter(*font, text, area, clip);
                const auto clipping = clip ? D3DFont::Clip::ToRect : D3DFont::Clip::None;
                for (int drawing = 0; drawing < 2; ++drawing) {
                    auto surface = patterned();
                    ASSERT_EQ(font->drawText(*surface, text, D3DRect{3, 5, 93, 35}, kGreen, clipping), 0);
                    EXPECT_EQ(surface->image(), expected)
                        << family.toStdString() << " '" << text.toStdString() << "' clip " << clip << " drawing "
                        << drawing;
                }
            }
        }
    }
}

} // namespace
