#pragma once

#include <QByteArray>
#include <QImage>
#include <QRect>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ScratchFolder.h"
#include "render/D3DRender.h"

namespace testsupport {

// A full-screen window with a 36-cell, half-size renderer on it, as the live-view wall makes it, and the
// pictures the tests give it.
class RenderWindowFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A new renderer on the window (the fixture's is replaced).
    void makeRenderer(int cellCount = 36, bool halfSize = true, bool enlargeSupport = false);

    // The window as the back buffer paints it (through the widget's paint event).
    QImage grabWindow();
    // Lets the GUI thread run the repaints that presents asked for.
    void settle();
    // The window as the X server shows it, through ImageMagick's import; null on failure.
    QImage importWindow();

    // A YUY2 picture of one colour.
    static QByteArray flatPicture(int width, int height, uint8_t y, uint8_t u = 128, uint8_t v = 128);
    // Grey on the left half at `left`, on the right half at `right`.
    static QByteArray halvesPicture(int width, int height, uint8_t left, uint8_t right);
    // ffmpeg's test picture of the size (from the source filter), as raw YUY2.
    QByteArray testPicture(int width, int height, const std::string& source = "testsrc");
    // The picture into the cell, not selected, without text.
    void drawPicture(const QByteArray& picture, int width, int height, const QRect& rect, int cell);
    // The RGB value of a limited-range grey.
    static int greyLevel(uint8_t y);
    // ffmpeg's conversion of a YUY2 picture to BGRA bytes, after the filter when one is given.
    QByteArray ffmpegBgra(const QByteArray& yuyv, int width, int height, const std::string& filter = "");
    // ffmpeg's conversion of a YUY2 picture, after the filter, as a PNG file of the scratch folder; its path.
    std::string ffmpegPng(const QByteArray& yuyv, int width, int height, const std::string& filter,
                          const std::string& name);
    // ImageMagick's PSNR of two image files; -1 when it cannot tell, 1000 when they are equal.
    static double psnr(const std::string& first, const std::string& second);
    // The image as a PNG file of the scratch folder; its path.
    std::string savePng(const QImage& image, const std::string& name);

    ScratchFolder scratch_;
    std::unique_ptr<QWidget> window_;
    std::unique_ptr<D3DRender> renderer_;
};

// Whether every pixel of the area is the colour, within the tolerance per channel.
bool areaHasColour(const QImage& image, const QRect& area, QRgb colour, int tolerance = 2);

} // namespace testsupport
