// Device states a test injects, and renderers that cannot set up a device.
#include <gtest/gtest.h>

#include "D3DDevice.h"
#include "D3DResult.h"
#include "Direct3D.h"
#include "QtMessageCapture.h"
#include "RenderWindowFixture.h"

namespace {

using testsupport::areaHasColour;
using testsupport::RenderWindowFixture;

// The cell's last column and row are not drawn, so a 640 x 360 picture fills columns 0 to 639 and
// rows 0 to 359, the area cellShows() looks at.
const QRect kCell0(0, 0, 641, 361);

class D3DRenderDeviceTest : public RenderWindowFixture {
protected:
    void TearDown() override {
        // The switch below is static and outlives the fixture; left on, it would make the set-up
        // of every later test's renderer fail.
        RenderWindowFixture::TearDown();
        platform::Direct3D::setFailEverySetUpForTests(false);
    }

    void draw(uint8_t grey) {
        const QByteArray picture = flatPicture(640, 360, grey);
        renderer_->update(reinterpret_cast<const uchar*>(picture.constData()), 640, 360, kCell0, false, QString(), 0);
    }

    // The expected colour goes through greyLevel(), because the value written into the picture is
    // not the value that appears on the screen.
    bool cellShows(uint8_t grey) {
        return areaHasColour(grabWindow(), QRect(0, 0, 640, 360), qRgb(greyLevel(grey), greyLevel(grey), greyLevel(grey)));
    }
};

// While the device is lost, pictures are dropped without touching the window. Once it reports that
// it can be reset, the next picture rebuilds it and is itself drawn.
TEST_F(D3DRenderDeviceTest, LostDeviceDropsPicturesUntilItCanBeRebuilt) {
    draw(50);
    platform::D3DDevice::injectCooperativeLevel(window_.get(), platform::kD3DErrDeviceLost);
    draw(120);
    draw(130);
    // Neither 120 nor 130 got through, so the window still has the picture from before the loss.
    EXPECT_TRUE(cellShows(50));

    platform::D3DDevice::injectCooperativeLevel(window_.get(), platform::kD3DErrDeviceNotReset);
    // Capturing starts after the dropped pictures, so the messages below come from the update that
    // rebuilds the device.
    testsupport::QtMessageCapture messages;
    draw(140);
    EXPECT_TRUE(cellShows(140));
    EXPECT_TRUE(messages.messages().contains(QStringLiteral("D3DRender::verifyDevice D3DERR_DEVICENOTRESET")));
    EXPECT_TRUE(messages.messages().contains(QStringLiteral("D3DRender::initD3D initD3D")));
    EXPECT_FALSE(renderer_->isInitFailed());
}

// Unlike a device that can be reset, this state does not lead to a drawn picture: 200 is dropped,
// 50 stays, and the update logs the failed check.
TEST_F(D3DRenderDeviceTest, DriverErrorDropsThePicture) {
    draw(50);
    platform::D3DDevice::injectCooperativeLevel(window_.get(), platform::kD3DErrDriverInternalError);
    testsupport::QtMessageCapture messages;
    draw(200);
    EXPECT_TRUE(cellShows(50));
    EXPECT_TRUE(messages.messages().contains(QStringLiteral("D3DRender::update update pimage error verifyDevice")));
}

TEST_F(D3DRenderDeviceTest, RendererWithoutWindowFailsAndTriesAgainOnTheNextPicture) {
    // A renderer of the test's own, beside the fixture's renderer_: a null window makes the set-up
    // in the constructor fail.
    D3DRender renderer(nullptr, 36, true, true);
    EXPECT_TRUE(renderer.isInitFailed());

    testsupport::QtMessageCapture messages;
    const QByteArray picture = flatPicture(64, 64, 90);
    // The update finds no device, tries the set-up once more and fails again, which leaves one
    // message from each of the two steps.
    renderer.update(reinterpret_cast<const uchar*>(picture.constData()), 64, 64, kCell0, false, QString(), 0);
    EXPECT_TRUE(messages.messages().contains(QStringLiteral("D3DRender::verifyDevice d3dDevice NULL")));
    EXPECT_TRUE(messages.messages().contains(QStringLiteral("D3DRender::initD3D CreateDevice R&S Failed")));
    EXPECT_TRUE(renderer.isInitFailed());
}

TEST_F(D3DRenderDeviceTest, SetUpSwitchedOffFailsUntilSwitchedOnAgain) {
    platform::Direct3D::setFailEverySetUpForTests(true);
    // The switch has to be on before this call, since the renderer sets up its device while it is
    // being made.
    makeRenderer();
    EXPECT_TRUE(renderer_->isInitFailed());
    draw(70);
    EXPECT_TRUE(renderer_->isInitFailed());

    platform::Direct3D::setFailEverySetUpForTests(false);
    // The same renderer recovers: its next picture repeats the set-up, so no new renderer is
    // needed.
    draw(80);
    EXPECT_FALSE(renderer_->isInitFailed());
    EXPECT_TRUE(cellShows(80));
}

} // namespace
