// The overlays the renderer draws itself: the cell's text and the selection border, in the language's font.
#include <QFontMetrics>

#include <gtest/gtest.h>

#include "D3DDevice.h"
#include "D3DResult.h"
#include "RenderWindowFixture.h"
#include "core/IfGlobalObjects.h"

namespace {

using testsupport::areaHasColour;
using testsupport::RenderWindowFixture;

// A cell away from the window's edges.
const QRect kCell7(213, 120, 214, 121);
constexpr QRgb kGreen = 0xFF00FF00;

class D3DRenderOverlayTest : public RenderWindowFixture {
protected:
    void draw(bool selected, const QString& text) {
        const QByteArray picture = flatPicture(320, 180, 40);
        renderer_->update(reinterpret_cast<const uchar*>(picture.constData()), 320, 180, kCell7, selected, text, 7);
    }

    static int pureGreenPixels(const QImage& image, const QRect& area) {
        int count = 0;
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x) {
                count += image.pixel(x, y) == kGreen ? 1 : 0;
            }
        }
        return count;
    }
};

TEST_F(D3DRenderOverlayTest, TextIsDrawnInGreenAtTheCellsCorner) {
    draw(false, QStringLiteral("CAM 01"));
    const QImage screen = grabWindow();
    EXPECT_GT(pureGreenPixels(screen, QRect(kCell7.topLeft(), QSize(80, 20))), 10);
    // Nothing selected, so no border.
    EXPECT_EQ(pureGreenPixels(screen, QRect(kCell7.left(), kCell7.bottom() - 2, kCell7.width(), 3)), 0);
}

TEST_F(D3DRenderOverlayTest, SelectedCellGetsAGreenBorder) {
    draw(true, QString());
    const QImage screen = grabWindow();
    const QRgb green = kGreen;
    EXPECT_TRUE(areaHasColour(screen, QRect(kCell7.left(), kCell7.top(), kCell7.width() - 1, 1), green, 0));
    EXPECT_TRUE(areaHasColour(screen, QRect(kCell7.left(), kCell7.top(), 1, kCell7.height() - 1), green, 0));
    // Inside the border the picture stays.
    EXPECT_TRUE(areaHasColour(screen, QRect(kCell7.left() + 4, kCell7.top() + 4, 100, 100),
                              qRgb(greyLevel(40), greyLevel(40), greyLevel(40))));
}

TEST_F(D3DRenderOverlayTest, FontFamilyGivesTheTextMetrics) {
    for (const QString& family : {QStringLiteral("DejaVu Sans Mono"), QStringLiteral("Roboto")}) {
        renderer_->setFontFamily(family);
        QFont font(family);
        font.setPixelSize(18);
        const QFontMetrics metrics(font);
        EXPECT_EQ(renderer_->halfCharWidth(), metrics.averageCharWidth() / 2) << family.toStdString();
        EXPECT_EQ(renderer_->lineHeight(), metrics.height()) << family.toStdString();
    }
}

TEST_F(D3DRenderOverlayTest, LanguageCommandGivesTheFontFamily) {
    const auto metricsOf = [](const QString& family) {
        QFont font(family);
        font.setPixelSize(18);
        const QFontMetrics metrics(font);
        return std::make_pair(metrics.averageCharWidth() / 2, metrics.height());
    };
    IfGlobalObjects* globals = IfGlobalObjects::getInstance();
    globals->recvCmd(1006, QStringLiteral("Language=English"));
    const auto roboto = metricsOf(globals->getFontFamily());
    makeRenderer();
    EXPECT_EQ(std::make_pair(renderer_->halfCharWidth(), renderer_->lineHeight()), roboto);

    // A rebuilt device takes the family of the language now in force.
    globals->recvCmd(1006, QStringLiteral("Language=Arabic"));
    const auto arabic = metricsOf(globals->getFontFamily());
    ASSERT_NE(arabic, roboto);
    platform::D3DDevice::injectCooperativeLevel(window_.get(), platform::kD3DErrDeviceNotReset);
    draw(false, QString());
    EXPECT_EQ(std::make_pair(renderer_->halfCharWidth(), renderer_->lineHeight()), arabic);
}

} // namespace
