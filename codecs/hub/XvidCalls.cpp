/*
 * Loads the MPEG-4 encoder library, resolves its three calls and initialises it, giving up with
 * null at the first step that fails.
 */
#include "XvidCalls.h"

namespace Pux {

std::unique_ptr<XvidCalls> XvidCalls::load() {
    auto calls = std::make_unique<XvidCalls>();
    calls->library_ = HubFolderLibrary::open("ZdnME50.so");
    if (!calls->library_) {
        return nullptr;
    }
    const HubFolderLibrary& library = *calls->library_;
    if (!library.resolve("xvid_global", calls->global) || !library.resolve("xvid_encore", calls->encore) ||
        !library.resolve("xvid_plugin_single", calls->pluginSingle)) {
        return nullptr;
    }
    // The library has to be initialised before xvid_encore creates the first encoder.
    ZdnXvidGlobalInit init{ZDN_XVID_VERSION, 0, 0};
    if (calls->global(nullptr, ZDN_XVID_GLOBAL_INIT, &init, nullptr) < 0) {
        return nullptr;
    }
    return calls;
}

} // namespace Pux
