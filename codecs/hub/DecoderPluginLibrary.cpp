#include "DecoderPluginLibrary.h"

#include "generic/mediaCodec/LibraryFolder.h"

#include <dlfcn.h>

#include <new>

namespace Pux {

namespace {

template <typename Function> Function resolve(void* module, const char* name) {
    return reinterpret_cast<Function>(dlsym(module, name));
}

} // namespace

std::unique_ptr<DecoderPluginLibrary> DecoderPluginLibrary::load(const std::string& fileName) {
    const std::string folder = Quor::libraryFolder();
    if (folder.empty()) {
        return nullptr;
    }
    // An absolute path, so that the loader never searches for the plug-in.
    void* module = dlopen((folder + "/" + fileName).c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) {
        return nullptr;
    }
    std::unique_ptr<DecoderPluginLibrary> library(new (std::nothrow) DecoderPluginLibrary(module));
    if (!library) {
        dlclose(module);
        return nullptr;
    }
    library->initDecoder = resolve<InitDecoderFunction>(module, "InitDecoder");
    library->decodeFrame = resolve<DecodeFrameFunction>(module, "DecodeFrame");
    library->freeDecoder = resolve<FreeDecoderFunction>(module, "FreeDecoder");
    library->setDownscaleStatus = resolve<SetDownscaleStatusFunction>(module, "SetDownscaleStatus");
    if (!library->initDecoder || !library->decodeFrame || !library->freeDecoder) {
        return nullptr;
    }
    return library;
}

DecoderPluginLibrary::~DecoderPluginLibrary() {
    dlclose(module_);
}

} // namespace Pux
