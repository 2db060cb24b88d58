/*
 * Opens libxvidcore and hands out its three calls together or not at all, so a caller that gets a
 * non-null library need not check the pointers one by one.
 */
#include "XvidLibrary.h"

#include <dlfcn.h>

#include <memory>

namespace zdnme50 {

namespace {

bool resolve(void* module, const char* name, XvidLibrary::Call& call) {
    call = reinterpret_cast<XvidLibrary::Call>(dlsym(module, name));
    return call != nullptr;
}

std::unique_ptr<XvidLibrary> load() {
    void* module = dlopen("libxvidcore.so.4", RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) {
        return nullptr;
    }
    auto library = std::make_unique<XvidLibrary>();
    if (!resolve(module, "xvid_global", library->global) ||
        !resolve(module, "xvid_encore", library->encore) ||
        !resolve(module, "xvid_plugin_single", library->pluginSingle)) {
        dlclose(module);
        return nullptr;
    }
    return library;
}

} // namespace

const XvidLibrary* XvidLibrary::get() {
    // A failed load is kept as well: later calls return null without trying again.
    static const std::unique_ptr<XvidLibrary> library = load();
    return library.get();
}

} // namespace zdnme50
