#pragma once

#include "HubFolderLibrary.h"
#include "ZdnME50.h"

#include <memory>

namespace Pux {

// The MPEG-4 encoder library "ZdnME50.so" with the Xvid calls the XviD codec makes, initialised on loading.
struct XvidCalls {
    // The initialised library with every call, or null when it is missing, lacks one or refuses to start.
    static std::unique_ptr<XvidCalls> load();

    decltype(&xvid_global) global = nullptr;
    decltype(&xvid_encore) encore = nullptr;
    decltype(&xvid_plugin_single) pluginSingle = nullptr;

private:
    std::unique_ptr<HubFolderLibrary> library_;
};

} // namespace Pux
