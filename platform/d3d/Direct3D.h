#pragma once

#include <QSize>

#include <atomic>
#include <memory>

#include "D3DDevice.h"
#include "D3DResult.h"

namespace platform {

class D3DWindow;

// The object that makes devices: it reads the display mode of a window's screen and creates the device
// that draws into the window. A process-wide test switch makes every set-up fail, as on a machine without
// a usable display adapter; the variable QUOR_D3D_FAIL_SETUP (any non-empty value) in the environment turns it
// on for a whole program run.
class Direct3D {
public:
    enum class DeviceType { Hal, Ref };

    static std::unique_ptr<Direct3D> create();
    static void setFailEverySetUpForTests(bool fail);

    // The size of the window's screen.
    D3DResult getAdapterDisplayMode(const D3DWindow& window, QSize* mode) const;
    // Fails for a window without widget and under the test switch.
    D3DResult createDevice(DeviceType type, D3DWindow& window, QSize backBufferSize,
                           std::unique_ptr<D3DDevice>* device) const;

private:
    Direct3D() = default;
    static bool failsSetUp();

    static std::atomic<bool> failEverySetUp_;
};

} // namespace platform
