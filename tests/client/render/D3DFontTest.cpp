// The overlay font keeps each text's layout and draws it pixel for pixel as QPainter::drawText does, for the
// first drawing and the ones that reuse the layout, also on other threads while the GUI thread draws text.
#include <gtest/gtest.h>

#include <QPainter>
#include <QThread>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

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

// Texts whose glyphs the threads load for themselves, and the GUI thread's own text in the same family at
// other sizes: Qt's font engines, and the face they share, belong to the thread that loaded them.
const QStringList kThreadTexts = {
    QStringLiteral("CAM 01\nCamera 01 entrance"),
    QStringLiteral("REGISTER 3 RECEIPT 42\n1 x COFFEE 2.50"),
    QStringLiteral("\u00c9t\u00e9 \u00e0 l'\u00e9cole\n\u00d8resund \u00df"),
    QStringLiteral("\u0395\u03af\u03c3\u03bf\u03b4\u03bf\u03c2 \u0434\u0432\u0435\u0440\u044c"),
};

// One thread at a time draws with a font (its owner's lock), as the renderer's callers do; std::threads as
// the SDK's callback threads, QThreads as the wall's redraw thread, some ending before the others.
TEST(D3DFontTest, EveryThreadDrawsWhatDrawTextDrawsWhileTheGuiThreadDrawsText) {
    const QString family = QStringLiteral("DejaVu Sans");
    auto font = D3DFont::create(18, 400, family);
    ASSERT_TRUE(font);
    const QRect area(3, 5, 200, 60);
    std::vector<QImage> expected;
    for (const QString& text : kThreadTexts) {
        expected.push_back(drawnByPainter(*font, text, area, false));
        // The GUI thread lays every text out first.
        auto surface = patterned();
        ASSERT_EQ(font->drawText(*surface, text, D3DRect{3, 5, 203, 65}, kGreen), 0);
    }

    std::mutex ownerLock;
    std::atomic<int> mismatches{0};
    std::atomic<int> drawings{0};
    auto drawAll = [&](int rounds) {
        for (int round = 0; round < rounds; ++round) {
            for (int index = 0; index < kThreadTexts.size(); ++index) {
                auto surface = patterned();
                {
                    const std::lock_guard<std::mutex> guard(ownerLock);
                    font->drawText(*surface, kThreadTexts[index], D3DRect{3, 5, 203, 65}, kGreen);
                }
                if (surface->image() != expected[static_cast<std::size_t>(index)]) {
                    ++mismatches;
                }
                ++drawings;
            }
        }
    };
    std::vector<std::thread> callbackThreads;
    for (int rounds : {20, 40, 40}) {
        callbackThreads.emplace_back(drawAll, rounds);
    }
    std::vector<std::unique_ptr<QThread>> qtThreads;
    for (int rounds : {10, 40}) {
        qtThreads.emplace_back(QThread::create(drawAll, rounds));
        qtThreads.back()->start();
    }

    // Meanwhile the GUI thread paints text of the same family, as a tree view or a label would: the overlay's
    // size among others, and characters it has not drawn before.
    const int allDrawings = (20 + 40 + 40 + 10 + 40) * static_cast<int>(kThreadTexts.size());
    QImage gui(400, 200, QImage::Format_RGB32);
    for (int round = 0; drawings < allDrawings; ++round) {
        QPainter painter(&gui);
        QFont own(family);
        own.setPixelSize(round % 2 == 0 ? 18 : 11 + round % 30);
        painter.setFont(own);
        QString row = QStringLiteral("Camera tree row %1 ").arg(round);
        for (int offset = 0; offset < 16; ++offset) {
            row += QChar(0x100 + (round * 16 + offset) % 0x400);
        }
        painter.drawText(gui.rect(), Qt::AlignLeft | Qt::AlignTop, row);
    }
    for (std::thread& thread : callbackThreads) {
        thread.join();
    }
    for (const auto& thread : qtThreads) {
        thread->wait();
    }
    EXPECT_EQ(mismatches, 0);

    // The threads have ended; the font, and one made after it, still draw on the GUI thread.
    auto surface = patterned();
    ASSERT_EQ(font->drawText(*surface, kThreadTexts[1], D3DRect{3, 5, 203, 65}, kGreen), 0);
    EXPECT_EQ(surface->image(), expected[1]);
    font.reset();
    const auto next = D3DFont::create(18, 400, family);
    surface = patterned();
    ASSERT_EQ(next->drawText(*surface, kThreadTexts[0], D3DRect{3, 5, 203, 65}, kGreen), 0);
    EXPECT_EQ(surface->image(), expected[0]);
}

// A thread lays a text out and ends before any other has drawn with the font; other threads then draw the
// same text. Qt took the ended thread's font engines with it: a drawing through them reads what is gone
// (AddressSanitizer reports it) or draws without glyphs.
TEST(D3DFontTest, ATextLaidOutByAnEndedThreadIsDrawnByTheNextThreadsAsDrawTextDrawsIt) {
    auto font = D3DFont::create(18, 400, QStringLiteral("DejaVu Sans"));
    ASSERT_TRUE(font);
    const QString& text = kThreadTexts[2];
    const QRect area(3, 5, 200, 60);
    const QImage expected = drawnByPainter(*font, text, area, false);
    const auto drawn = [&] {
        auto surface = patterned();
        font->drawText(*surface, text, D3DRect{3, 5, 203, 65}, kGreen);
        return surface->image();
    };

    std::thread([&] { drawn(); }).join();
    QImage second;
    std::thread([&] { second = drawn(); }).join();
    EXPECT_EQ(second, expected) << "a callback thread after the one that laid the text out";
    EXPECT_EQ(drawn(), expected) << "the GUI thread";
}

} // namespace
