/*
 * Reports a window's screen size and builds the device that draws into it, handing every expected
 * failure back as a result code.
 */
#include "Direct3D.h"

#include "D3DWindow.h"

#include <QtGlobal>

namespace platform {

std::atomic<bool> Direct3D::failEverySetUp_{false};

std::unique_ptr<Direct3D> Direct3D::create() {
    return std::unique_ptr<Direct3D>(new Direct3D());
}

void Direct3D::setFailEverySetUpForTests(bool fail) {
    failEverySetUp_ = fail;
}

bool Direct3D::failsSetUp() {
    return failEverySetUp_ || !qEnvironmentVariableIsEmpty("QUOR_D3D_FAIL_SETUP");
}

D3DResult Direct3D::getAdapterDisplayMode(const D3DWindow& window, QSize* mode) const {
    *mode = window.screenSize();
    // The size is written even when the result is an error; a width or height of zero or less
    // counts as no mode.
    return mode->isEmpty() ? kD3DErrNotAvailable : kD3DOk;
}

D3DResult Direct3D::createDevice(DeviceType, D3DWindow& window, QSize backBufferSize,
                                 std::unique_ptr<D3DDevice>* device) const {
    // The caller's old device is destroyed first, so each failing return below leaves the pointer
    // null.
    device->reset();
    if (failsSetUp() || !window.hasWidget()) {
        return kD3DErrNotAvailable;
    }
    auto made = std::make_unique<D3DDevice>(window, backBufferSize);
    if (!made->isValid()) {
        return kD3DErrOutOfVideoMemory;
    }
    *device = std::move(made);
    return kD3DOk;
}

} // namespace platform
