/*
 * Loads a shared library from the hub's own folder, looks up its symbols and unloads it when the
 * owning object dies. Function pointers taken from it must not be called after that.
 */
#include "HubFolderLibrary.h"

#include "generic/mediaCodec/LibraryFolder.h"

#include <dlfcn.h>

#include <new>

namespace Pux {

std::unique_ptr<HubFolderLibrary> HubFolderLibrary::open(const std::string& fileName) {
    const std::string folder = Quor::libraryFolder();
    if (folder.empty()) {
        return nullptr;
    }
    // An absolute path, so that the loader never searches for the library.
    void* module = dlopen((folder + "/" + fileName).c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) {
        return nullptr;
    }
    std::unique_ptr<HubFolderLibrary> library(new (std::nothrow) HubFolderLibrary(module));
    // Without an owner no destructor will run, so the handle is closed here.
    if (!library) {
        dlclose(module);
    }
    return library;
}

HubFolderLibrary::~HubFolderLibrary() {
    dlclose(module_);
}

void* HubFolderLibrary::symbol(const char* name) const {
    return dlsym(module_, name);
}

} // namespace Pux
