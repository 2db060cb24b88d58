// The window repaints what is presented, also what comes right after a repaint, when it gathers the
// rectangles for the next one; what is presented shows over the widget's children, what never was shows the
// widget's own background, and what lies outside the region the owner keeps is let go.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFrame>
#include <QImage>
#include <QPaintEvent>
#include <QTest>
#include <QWidget>

#include <algorithm>
#include <cstring>
#include <memory>

#include "D3DSurface.h"
#include "D3DWindow.h"

namespace {

using platform::D3DRect;
using platform::D3DSurface;

// Notes the region of every paint event of the window's canvas, which alone paints what was presented;
// installed after the window, so it sees them first.
class PaintLog : public QObject {
public:
    QRegion painted;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            painted += static_cast<QPaintEvent*>(event)->region();
        }
        return false;
    }
};

TEST(D3DWindowTest, APresentRightAfterARepaintIsPaintedToo) {
    QWidget widget;
    widget.setGeometry(0, 0, 200, 100);
    widget.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&widget));
    auto* window = new platform::D3DWindow(&widget);
    window->prepareFront(QSize(200, 100));
    QWidget* canvas = widget.findChild<QWidget*>(QString::fromLatin1(platform::D3DWindow::kCanvasName));
    ASSERT_NE(canvas, nullptr);
    // The expose paints are over: only the presents' repaints paint the canvas from here on.
    QTest::qWait(200);
    PaintLog log;
    canvas->installEventFilter(&log);
    const auto backBuffer = D3DSurface::create(D3DSurface::Format::Rgb32, 200, 100);

    const QRect first(0, 0, 50, 40);
    const QRect second(120, 50, 60, 30);
    window->present(*backBuffer, D3DRect{0, 0, 50, 40});
    // The first present's repaint is asked for now; the second comes within the gathering time after it.
    QCoreApplication::sendPostedEvents(window);
    window->present(*backBuffer, D3DRect{120, 50, 180, 80});
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return log.painted.contains(first) && log.painted.contains(second); }, 60000));
    canvas->removeEventFilter(&log);
    window->destroy();
}

// The 200 x 100 widgets' back buffer, all white.
auto whiteBackBuffer() {
    auto backBuffer = D3DSurface::create(D3DSurface::Format::Rgb32, 200, 100);
    std::memset(backBuffer->bits(), 0xff, static_cast<size_t>(backBuffer->pitch()) * 100);
    return backBuffer;
}

QWidget* opaqueChild(QWidget& parent, const QRect& geometry) {
    auto* child = new QWidget(&parent);
    child->setAutoFillBackground(true);
    QPalette palette = child->palette();
    palette.setColor(QPalette::Window, Qt::red);
    child->setPalette(palette);
    child->setGeometry(geometry);
    child->show();
    return child;
}

TEST(D3DWindowTest, APresentedAreaShowsOverChildrenAddedBeforeAndAfterTheWindow) {
    QWidget widget;
    widget.setGeometry(0, 0, 200, 100);
    opaqueChild(widget, QRect(0, 0, 100, 100));
    widget.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&widget));
    auto* window = new platform::D3DWindow(&widget);
    opaqueChild(widget, QRect(100, 0, 100, 100));
    window->prepareFront(QSize(200, 100));
    const auto backBuffer = whiteBackBuffer();

    // One area on each child; the rest of the children stays as they paint it.
    window->present(*backBuffer, D3DRect{20, 20, 60, 60});
    window->present(*backBuffer, D3DRect{140, 20, 180, 60});
    QImage shown;
    const auto white = [&](int x, int y) { return shown.pixel(x, y) == qRgb(255, 255, 255); };
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            shown = widget.grab().toImage();
            return white(40, 40) && white(160, 40);
        },
        60000));
    EXPECT_EQ(shown.pixel(80, 80), qRgb(255, 0, 0));
    EXPECT_EQ(shown.pixel(190, 90), qRgb(255, 0, 0));
    window->destroy();
}

// A frame around the area the renderer presents, as the setup page's margin in its grey frame: the margin
// shows the frame's background, the area the picture, and neither changes when the window's own canvas is
// shown, hidden or resized, or the widget is hidden and shown again.
TEST(D3DWindowTest, WhatWasNeverPresentedShowsTheWidgetsBackgroundAndThePresentedAreaStays) {
    QFrame widget;
    widget.setStyleSheet(QStringLiteral("QFrame{background-color: rgb(210, 210, 210);}"));
    widget.setGeometry(0, 0, 200, 100);
    widget.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&widget));
    auto* window = new platform::D3DWindow(&widget);
    window->prepareFront(QSize(200, 100));
    const auto backBuffer = whiteBackBuffer();
    window->present(*backBuffer, D3DRect{10, 10, 190, 90});
    const QRgb grey = qRgb(210, 210, 210);
    const QRgb white = qRgb(255, 255, 255);
    QImage shown;
    const auto showsPictureInItsFrame = [&] {
        shown = widget.grab().toImage();
        return shown.pixel(100, 50) == white && shown.pixel(11, 11) == white && shown.pixel(5, 5) == grey &&
               shown.pixel(195, 50) == grey && shown.pixel(100, 95) == grey;
    };
    ASSERT_TRUE(QTest::qWaitFor(showsPictureInItsFrame, 60000));

    auto* canvas = widget.findChild<QWidget*>(QString::fromLatin1(platform::D3DWindow::kCanvasName));
    ASSERT_NE(canvas, nullptr);
    canvas->hide();
    canvas->show();
    canvas->resize(50, 50);
    canvas->setGeometry(widget.rect());
    widget.hide();
    widget.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&widget));
    QTest::qWait(50);
    EXPECT_TRUE(showsPictureInItsFrame())
        << "centre " << std::hex << shown.pixel(100, 50) << ", margin " << shown.pixel(5, 5);
    window->destroy();
}

// A picture presented at a cell's old place after a title bar moved there covers it until the owner says
// where its cells are now; the picture inside them stays.
TEST(D3DWindowTest, WhatWasPresentedOutsideTheKeptRegionUncoversTheChildrenThere) {
    QWidget widget;
    widget.setGeometry(0, 0, 200, 100);
    QWidget* titleBar = opaqueChild(widget, QRect(0, 0, 200, 20));
    widget.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&widget));
    auto* window = new platform::D3DWindow(&widget);
    window->prepareFront(QSize(200, 100));
    const auto backBuffer = whiteBackBuffer();
    titleBar->move(0, 40);
    window->present(*backBuffer, D3DRect{0, 0, 200, 100});
    QImage shown;
    const auto pixel = [&](int x, int y) { return shown.pixel(x, y); };
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            shown = widget.grab().toImage();
            return pixel(100, 50) == qRgb(255, 255, 255);
        },
        60000))
        << "the late picture covers the title bar";

    window->keepPresentedWithin(QRegion(0, 60, 200, 40));

    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            shown = widget.grab().toImage();
            return pixel(100, 50) == qRgb(255, 0, 0);
        },
        60000))
        << "the title bar is still covered";
    EXPECT_EQ(pixel(100, 80), qRgb(255, 255, 255)) << "the picture in the kept region went";
    window->destroy();
}

// The front picture a device draws into: what is drawn into it shows where it is presented; once a larger
// front replaces it, what the device presents from the old one is copied over, and the new one keeps what
// was shown.
TEST(D3DWindowTest, ASharedFrontShowsWhatIsDrawnIntoItAlsoAfterTheFrontGrows) {
    QWidget widget;
    widget.setGeometry(0, 0, 200, 100);
    widget.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&widget));
    auto* window = new platform::D3DWindow(&widget);
    const std::shared_ptr<D3DSurface> front = window->sharedFront(QSize(200, 100));
    ASSERT_TRUE(front);
    EXPECT_EQ(window->sharedFront(QSize(100, 50)), front) << "a smaller size keeps the picture";
    const QRgb red = qRgb(255, 0, 0);
    const QRgb blue = qRgb(0, 0, 255);
    const auto draw = [&](const QRect& area, QRgb colour) {
        const auto lock = window->lockFront();
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x) {
                front->image().setPixel(x, y, colour);
            }
        }
    };
    QImage shown;
    const auto shows = [&](std::initializer_list<std::pair<QPoint, QRgb>> pixels) {
        return QTest::qWaitFor(
            [&] {
                shown = widget.grab().toImage();
                return std::all_of(pixels.begin(), pixels.end(), [&](const auto& pixel) {
                    return shown.pixel(pixel.first) == pixel.second;
                });
            },
            60000);
    };

    draw(QRect(0, 0, 100, 100), red);
    window->present(*front, D3DRect{0, 0, 100, 100});
    ASSERT_TRUE(shows({{QPoint(50, 50), red}}));

    const std::shared_ptr<D3DSurface> grown = window->sharedFront(QSize(300, 150));
    ASSERT_TRUE(grown);
    ASSERT_NE(grown, front);
    EXPECT_EQ(grown->image().pixel(50, 50), red) << "the grown front keeps what was shown";
    draw(QRect(100, 0, 100, 100), blue);
    window->present(*front, D3DRect{100, 0, 200, 100});
    EXPECT_TRUE(shows({{QPoint(150, 50), blue}, {QPoint(50, 50), red}}))
        << std::hex << shown.pixel(150, 50) << " " << shown.pixel(50, 50);
    window->destroy();
}

} // namespace
